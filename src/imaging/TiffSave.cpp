#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "imaging/TiffCodec.h"

namespace imaging {
namespace {

// Strips of about 256 KB: libtiff's default of 8 KB makes a strip, and its bookkeeping,
// of every row of a 300 dpi page. Group 4 strips are smaller, so that a 1-bit page has
// enough of them to share among the workers; each costs a few bytes of its own.
constexpr tmsize_t kStripBytes = 256 * 1024;
constexpr tmsize_t kGroup4StripBytes = 32 * 1024;

// libtiff works on our own stdio file, so a failed open and a failed write can be told apart.
// It seeks to the file's end before every strip it appends; a seek on the stream flushes its
// buffer, and under Wine asks for the file's size too, so where the stream already stands
// after a write it is not asked to seek: its position and end are kept here. (Between a read
// and a write the stream needs its seek.)
struct TiffFile {
    std::FILE* file;
    toff_t position = 0;
    toff_t end = 0;
    bool wrote = false;
};

TiffFile& fileOf(thandle_t handle) { return *static_cast<TiffFile*>(handle); }

tmsize_t moved(TiffFile& f, std::size_t bytes, bool wrote) {
    f.wrote = wrote;
    f.position += bytes;
    f.end = std::max(f.end, f.position);
    return tmsize_t(bytes);
}

tmsize_t readProc(thandle_t h, void* buffer, tmsize_t size) {
    TiffFile& f = fileOf(h);
    return moved(f, std::fread(buffer, 1, std::size_t(size), f.file), false);
}

tmsize_t writeProc(thandle_t h, void* buffer, tmsize_t size) {
    TiffFile& f = fileOf(h);
    return moved(f, std::fwrite(buffer, 1, std::size_t(size), f.file), true);
}

toff_t seekProc(thandle_t h, toff_t offset, int whence) {
    TiffFile& f = fileOf(h);
    const toff_t target = whence == SEEK_END ? f.end + offset : whence == SEEK_CUR ? f.position + offset : offset;
    if (target == f.position && f.wrote) return target;
    if (std::fseek(f.file, long(target), SEEK_SET) != 0) return toff_t(-1);
    f.position = target;
    f.wrote = false;
    return target;
}

toff_t sizeProc(thandle_t h) { return fileOf(h).end; }

UniqueTiff open(const char* path, const char* mode, TiffFile& file) {
    return UniqueTiff(openClient(path, mode, &file, {readProc, writeProc, seekProc, sizeProc}));
}

// The file's end, the stream left at its start; false when it cannot be told.
bool measure(TiffFile& f) {
    if (std::fseek(f.file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(f.file);
    if (end < 0 || std::fseek(f.file, 0, SEEK_SET) != 0) return false;
    f.end = toff_t(end);
    return true;
}

std::uint16_t compressionOf(int format) {
    switch (format) {
    case FormatTiffPackBits: return COMPRESSION_PACKBITS;
    case FormatTiffGroup4:
    case FormatTiffGroup4Fax: return COMPRESSION_CCITTFAX4;
    default: return COMPRESSION_NONE;
    }
}

// A failing write leaves the stream's error flag behind; anything else is libtiff's refusal.
int failureOf(std::FILE* file) { return std::ferror(file) ? ErrorFileWrite : ErrorCodec; }

int writePage(TIFF* tiff, const OutputPage& page, const RowReader& rows, std::FILE* file) {
    describe(tiff, page);
    const int result = writeStrips(tiff, page, rows);
    if (result == ErrorCodec) return failureOf(file);
    if (result != Success) return result;
    return TIFFWriteDirectory(tiff) ? Success : failureOf(file);
}

int closeProc(thandle_t) { return 0; }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TIFF* openClient(const char* name, const char* mode, thandle_t client, const TiffProcedures& procedures) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt(name, mode, client, procedures.read, procedures.write, procedures.seek, closeProc,
                                   procedures.size, mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

void describe(TIFF* tiff, const OutputPage& page) {
    const bool colour = page.bitsPerPixel == 24;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(page.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(page.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(page.bitsPerPixel == 1 ? 1 : 8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(colour ? 3 : 1));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // 1 bit is written white-is-zero, as fax pages are.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 colour ? PHOTOMETRIC_RGB : page.bitsPerPixel == 8 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
    const std::uint16_t compression = compressionOf(page.format);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    const tmsize_t scanline = TIFFScanlineSize(tiff);
    const tmsize_t stripBytes = compression == COMPRESSION_CCITTFAX4 ? kGroup4StripBytes : kStripBytes;
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                 std::uint32_t(scanline > 0 ? std::max<tmsize_t>(1, stripBytes / scanline) : 1));
    if (page.xResolution > 0 && page.yResolution > 0) {
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(page.xResolution));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(page.yResolution));
    }
    if (page.appendPage) {
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tiff, TIFFTAG_PAGENUMBER, std::uint16_t(page.pageNumber - 1), std::uint16_t(0));
    }
}

int saveTiff(const char* path, const OutputPage& page, RowReader& rows) {
    // A page to append goes into the file that is there; without one the file starts anew.
    UniqueFile file(page.appendPage ? openOutput(path, "r+b") : nullptr);
    const bool appending = file != nullptr;
    if (!file) file = openOutput(path, "w+b");
    if (!file) return ErrorFileOpen;
    TiffFile tracked{file.get()};
    if (appending && !measure(tracked)) return ErrorFileFormat;
    UniqueTiff tiff = open(path, appending ? "a" : "w", tracked);
    if (!tiff) return appending ? ErrorFileFormat : failureOf(file.get());
    const int result = writePage(tiff.get(), page, rows, file.get());
    tiff.reset();
    if (result != Success) return result;
    return std::ferror(file.get()) ? ErrorFileWrite : closeWritten(file);
}

}  // namespace imaging
