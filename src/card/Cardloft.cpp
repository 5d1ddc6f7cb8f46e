#include "card/Cardloft.h"

ResultCode Cardloft::OpenCLT(HWND, CLTInfo) {
    return rc::NoEntry;  // The card functions are not built yet.
}

ResultCode Cardloft::CopyCLTto(HWND, CLTInfo) {
    return rc::NoEntry;  // The card functions are not built yet.
}
