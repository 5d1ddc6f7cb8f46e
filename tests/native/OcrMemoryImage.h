// A BMP file in memory and a block store on the heap, for the OCR callbacks' reading.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ocr/BitmapBlock.h"

namespace ocr_test {

class MemoryImage final : public ocr_bmp::ImageSource {
public:
    MemoryImage(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit MemoryImage(const std::vector<std::uint8_t>& bytes) : MemoryImage(bytes.data(), bytes.size()) {}

    bool readAt(std::uint64_t offset, void* output, std::uint32_t size) override {
        if (offset > size_ || size > size_ - offset) return false;
        std::memcpy(output, data_ + offset, size);
        return true;
    }
    std::uint64_t size() const override { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Allocates exactly what is asked, so the sanitizers see any write past the block.
class HeapStore final : public ocr_bmp::BlockStore {
public:
    explicit HeapStore(bool available = true) : available_(available) {}
    std::uint8_t* allocate(std::uint32_t size) override {
        if (!available_) return nullptr;
        block_.reset(new std::uint8_t[size]());
        size_ = size;
        return block_.get();
    }
    const std::uint8_t* block() const { return block_.get(); }
    std::uint32_t size() const { return size_; }

private:
    bool available_;
    std::unique_ptr<std::uint8_t[]> block_;
    std::uint32_t size_ = 0;
};

}  // namespace ocr_test
