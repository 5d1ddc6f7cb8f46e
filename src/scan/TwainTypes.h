// The TWAIN records and constants the scan modules take. TWAIN packs its structures at two
// bytes, so these do too; the layouts are those of the 32-bit modules.
#pragma once

#include <cstddef>
#include <cstdint>

namespace twain {

using TW_UINT16 = std::uint16_t;
using TW_UINT32 = std::uint32_t;
using TW_INT16 = std::int16_t;
using TW_INT32 = std::int32_t;
using TW_HANDLE = void*;  // a movable global-memory handle

// These numbers are set by the TWAIN standard and pass between program and module as they stand,
// so they must not be renumbered.
inline constexpr TW_UINT16 TWON_ONEVALUE = 5;

inline constexpr TW_UINT16 TWTY_UINT16 = 4;
inline constexpr TW_UINT16 TWTY_BOOL = 6;

inline constexpr TW_UINT16 ICAP_PIXELTYPE = 0x0101;
inline constexpr TW_UINT16 ICAP_BRIGHTNESS = 0x1101;
inline constexpr TW_UINT16 ICAP_CONTRAST = 0x1103;
inline constexpr TW_UINT16 ICAP_XRESOLUTION = 0x1118;
inline constexpr TW_UINT16 ICAP_YRESOLUTION = 0x1119;
inline constexpr TW_UINT16 ICAP_BITDEPTH = 0x112B;
inline constexpr TW_UINT16 ICAP_BITDEPTHREDUCTION = 0x112C;
inline constexpr TW_UINT16 CAP_DUPLEXENABLED = 0x1013;
inline constexpr TW_UINT16 ICAP_FLIPROTATION = 0x1136;

#pragma pack(push, 2)

// A fixed-point number, Whole + Frac / 65536: 1.5 is Whole 1 and Frac 32768, while -0.5 is Whole
// -1 and Frac 32768, because the fraction is added.
struct TW_FIX32 {
    TW_INT16 Whole;
    TW_UINT16 Frac;
};

struct TW_ONEVALUE {
    TW_UINT16 ItemType;
    // Two-byte packing puts this at offset 2; natural alignment would move it to 4 and make the
    // record 8 bytes.
    TW_UINT32 Item;
};

struct TW_CAPABILITY {
    TW_UINT16 Cap;
    TW_UINT16 ConType;
    TW_HANDLE hContainer;  // holds a TW_ONEVALUE when ConType is TWON_ONEVALUE
};

// 8 bytes of resolution, 8 of size, 2 + 16 for the samples and 4 * 2 for the rest make 42. Without
// the packing the size would be rounded up to 44.
struct TW_IMAGEINFO {
    TW_FIX32 XResolution;
    TW_FIX32 YResolution;
    TW_INT32 ImageWidth;
    TW_INT32 ImageLength;
    TW_INT16 SamplesPerPixel;
    TW_INT16 BitsPerSample[8];
    TW_INT16 BitsPerPixel;
    TW_UINT16 Planar;
    TW_INT16 PixelType;
    TW_UINT16 Compression;
};

#pragma pack(pop)

static_assert(sizeof(TW_FIX32) == 4);
static_assert(sizeof(TW_ONEVALUE) == 6);
static_assert(offsetof(TW_ONEVALUE, Item) == 2);
static_assert(offsetof(TW_CAPABILITY, ConType) == 2);
static_assert(offsetof(TW_CAPABILITY, hContainer) == 4);
static_assert(sizeof(TW_CAPABILITY) == 4 + sizeof(TW_HANDLE));
// Counts only where a handle is 4 bytes; with 8-byte handles the record is 12 bytes and this
// passes.
static_assert(sizeof(TW_HANDLE) != 4 || sizeof(TW_CAPABILITY) == 8);
static_assert(sizeof(TW_IMAGEINFO) == 42);
static_assert(offsetof(TW_IMAGEINFO, YResolution) == 4);
static_assert(offsetof(TW_IMAGEINFO, ImageWidth) == 8);
static_assert(offsetof(TW_IMAGEINFO, ImageLength) == 12);
static_assert(offsetof(TW_IMAGEINFO, SamplesPerPixel) == 16);
static_assert(offsetof(TW_IMAGEINFO, BitsPerSample) == 18);
static_assert(offsetof(TW_IMAGEINFO, BitsPerPixel) == 34);
static_assert(offsetof(TW_IMAGEINFO, Planar) == 36);
static_assert(offsetof(TW_IMAGEINFO, PixelType) == 38);
static_assert(offsetof(TW_IMAGEINFO, Compression) == 40);

}  // namespace twain
