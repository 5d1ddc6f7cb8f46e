// The PDF module's JPEG header reader on arbitrary bytes: bounded reads, and a frame it
// accepts has a real size and components.
#include <cstdint>
#include <cstdlib>

#include "KsImgPDF/JpegInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pdf::JpegInfo info;
    if (pdf::readJpegInfo({data, size}, info) && (info.width <= 0 || info.height <= 0 || info.components <= 0))
        std::abort();
    return 0;
}
