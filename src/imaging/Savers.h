// The writers behind L_SaveFile, one per codec, each fed by a RowReader: row by row, or
// strips and bands of rows converted on the workers that encode them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "imaging/RowReader.h"

namespace imaging {

struct OutputPage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerPixel = 0;  // of the output: 24, 8 or 1
    std::int32_t xResolution = 0;
    std::int32_t yResolution = 0;
    int format = 0;
    int jpegQuality = 0;
    bool appendPage = false;
    std::int32_t pageNumber = 1;
    WorkerPool* workers = nullptr;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens an output file with a buffer large enough that a page goes out in a few writes
// rather than in the C runtime's pieces of 4 KB.
inline UniqueFile openOutput(const char* path, const char* mode) {
    constexpr std::size_t kOutputBuffer = std::size_t(1) << 20;
    UniqueFile file(std::fopen(path, mode));
    if (file) std::setvbuf(file.get(), nullptr, _IOFBF, kOutputBuffer);
    return file;
}

// Closes the file; a failure there means buffered output never reached it. Flushed first:
// the runtime's fclose can answer success for a buffer its flush could not write (disk full).
inline int closeWritten(UniqueFile& file) {
    const bool flushed = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    return std::fclose(file.release()) == 0 && flushed ? Success : ErrorFileWrite;
}

// Dots per inch as pixels per metre, and back, rounded.
std::int32_t pixelsPerMetre(std::int32_t dotsPerInch);
std::int32_t dotsPerInch(std::int32_t pixelsPerMetre);

// The layout each writer wants for a given output depth.
PixelLayout layoutFor(int format, int bitsPerPixel);

int saveBmp(const char* path, const OutputPage& page, RowReader& rows);
int saveJpeg(const char* path, const OutputPage& page, RowReader& rows);
int saveTiff(const char* path, const OutputPage& page, RowReader& rows);
int savePng(const char* path, const OutputPage& page, RowReader& rows);

}  // namespace imaging
