// A BMP file in memory and a block store on the heap, for the OCR callbacks' reading.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ocr/BitmapBlock.h"

namespace ocr_test {

class MemoryImage final : public imaging::MemorySource {
public:
    MemoryImage(const std::uint8_t* data, std::size_t size) : MemorySource({data, size}) {}
    explicit MemoryImage(const std::vector<std::uint8_t>& bytes) : MemorySource(bytes) {}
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
