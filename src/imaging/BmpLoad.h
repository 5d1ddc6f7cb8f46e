// The BMP loader behind L_LoadBitmap, over any source of bytes, so tests and the fuzzer
// can feed it from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "imaging/Imaging.h"

namespace imaging {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads exactly size bytes at offset, or fails.
    virtual bool read(std::uint64_t offset, void* buffer, std::size_t size) = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, void* buffer, std::size_t size) override {
        if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
        if (size) std::memcpy(buffer, bytes_.data() + offset, size);
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// allocateBitmap without clearing the pixels, for pages whose every byte is written next.
int allocateUncleared(Bitmap& bitmap, std::int32_t width, std::int32_t height, int bitsPerPixel);

// Replaces bitmap with the page on success and leaves it alone on failure.
int loadBmp(ByteSource& source, Bitmap& bitmap) noexcept;

}  // namespace imaging
