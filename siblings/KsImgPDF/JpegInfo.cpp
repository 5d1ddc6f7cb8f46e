/*
 * Walks the marker segments of a JPEG held in memory up to its first frame header and takes the
 * picture's size and component count from there. readJpegInfo steps over other segments by their
 * length and leaves it to readFrame to accept or refuse the frame. get16 checks no bounds, so its
 * callers must do so first.
 */
#include "KsImgPDF/JpegInfo.h"

namespace pdf {
namespace {

constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA;

std::uint32_t get16(std::span<const std::uint8_t> data, std::size_t at) { return std::uint32_t(data[at] << 8 | data[at + 1]); }

// Start-of-frame markers are C0 to CF, less DHT (C4), JPG (C8) and DAC (CC).
bool isFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool standsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

bool readFrame(std::span<const std::uint8_t> segment, std::uint8_t marker, JpegInfo& info) {
    // Baseline, extended and progressive Huffman; lossless, hierarchical and arithmetic are not for PDF.
    if (marker > 0xC2 || segment.size() < 8) return false;
    // The segment begins with its length field: byte 2 is the sample precision, 3 and 4 the
    // height, 5 and 6 the width, 7 the component count.
    const int components = segment[7];
    if (segment[2] != 8 || components == 0 || segment.size() < 8 + 3 * std::size_t(components)) return false;
    info.height = std::int32_t(get16(segment, 3));
    info.width = std::int32_t(get16(segment, 5));
    info.components = components;
    return info.width > 0 && info.height > 0;
}

}  // namespace

bool readJpegInfo(std::span<const std::uint8_t> data, JpegInfo& info) {
    if (data.size() < 4 || data[0] != 0xFF || data[1] != kSoi) return false;
    std::size_t at = 2;
    for (;;) {
        if (at >= data.size() || data[at] != 0xFF) return false;
        while (at < data.size() && data[at] == 0xFF) ++at;  // fill bytes
        if (at >= data.size()) return false;
        const std::uint8_t marker = data[at++];
        // These markers have no length field, so there is nothing to step over.
        if (standsAlone(marker)) continue;
        if (marker == kSoi || marker == kEoi || marker == kSos || at + 2 > data.size()) return false;
        const std::size_t length = get16(data, at);
        // The length counts its own two bytes, so less than 2 is invalid.
        if (length < 2 || length > data.size() - at) return false;
        if (isFrame(marker)) return readFrame(data.subspan(at, length), marker, info);
        at += length;
    }
}

}  // namespace pdf
