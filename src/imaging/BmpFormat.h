// Little-endian fields of the BMP headers, shared by the loader and the writer.
#pragma once

#include <cstdint>

namespace imaging::bmp {

inline constexpr std::uint32_t kFileHeaderSize = 14;
inline constexpr std::uint32_t kInfoHeaderSize = 40;

inline std::uint32_t get16(const std::uint8_t* p) { return p[0] | std::uint32_t(p[1]) << 8; }
inline std::uint32_t get32(const std::uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

inline void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
inline void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

}  // namespace imaging::bmp
