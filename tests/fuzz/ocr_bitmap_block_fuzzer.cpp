// The OCR data callback's reading of an arbitrary file: the block, when there is one, is
// exactly the layout's size and a copy of the file from its information header on.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <OmniPageOcr.h>

#include "OcrMemoryImage.h"
#include "ocr/BitmapBlock.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ocr_test::MemoryImage file(data, size);
    ocr_bmp::readGeometry(file);
    ocr_test::HeapStore store;
    if (ocr_bmp::readImageBlock(file, store) != OCR_IMAGE_READY) return 0;
    std::uint8_t info[ocr_bmp::kInfoHeaderSize];
    std::memcpy(info, data + ocr_bmp::kFileHeaderSize, sizeof info);
    const auto layout = ocr_bmp::blockLayoutOf(ocr_bmp::parseInfoHeader(info));
    require(layout && layout->blockSize == store.size());
    require(ocr_bmp::kFileHeaderSize + std::size_t{store.size()} <= size);
    require(std::memcmp(store.block() + ocr_bmp::kColoursUsedOffset + 4,
                        data + ocr_bmp::kFileHeaderSize + ocr_bmp::kColoursUsedOffset + 4,
                        store.size() - ocr_bmp::kColoursUsedOffset - 4) == 0);
    return 0;
}
