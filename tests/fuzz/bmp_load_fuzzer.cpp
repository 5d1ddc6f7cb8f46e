// The BMP loader on arbitrary bytes: it must refuse what does not add up, never read past
// the input, and hand back only pages whose every row is really there.
#include <cstdint>
#include <cstdlib>

#include "imaging/BmpLoad.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imaging::MemorySource source({data, size});
    imaging::Bitmap page;
    if (imaging::loadBmp(source, page) != imaging::Success) {
        require(!page.pixels);
        return 0;
    }
    require(page.width > 0 && page.height > 0 && page.pixels);
    require(page.bitsPerPixel == 1 || page.bitsPerPixel == 8 || page.bitsPerPixel == 24);
    require(page.bytesPerLine == imaging::bytesPerLineOf(page.width, page.bitsPerPixel));
    // Touches every byte, so ASan sees a page smaller than its fields say.
    unsigned sum = 0;
    for (std::int32_t y = 0; y < page.height; ++y)
        for (std::int32_t i = 0; i < page.bytesPerLine; ++i) sum += page.row(y)[i];
    return int(sum & 0);
}
