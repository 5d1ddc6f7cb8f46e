// The print-options buttons, an executor of the controller itself.
#include "core/FunctionMain.h"

ResultCode FunctionMain::LaunchPrintOptionDialog(HWND, std::int32_t) {
    return rc::NoEntry;  // The print-options dialog is not built yet.
}
