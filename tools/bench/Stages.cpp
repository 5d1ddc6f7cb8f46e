/*
 * Measures how long a page takes to load, convert, encode, write and free for several output
 * formats, and prints one tab-separated line per page kind and format. Every combination is run
 * several times and the shortest time of each stage is kept. Encoding cannot be timed by itself,
 * so it is derived from the whole save less separately timed conversion and writing. A failed
 * load, conversion or save ends the program.
 */
#include "Stages.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "scan/ScanFileInfo.h"
#include "imaging/Savers.h"

namespace bench {
namespace {

constexpr int kRuns = 5;

// Dividing as doubles keeps fractions of a millisecond: 25,000,000 counts at 10,000,000 per second
// give 2500.0.
double milliseconds() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * double(count.QuadPart) / double(frequency.QuadPart);
}

struct Times {
    // Starts far above any real time, so the first run always replaces it through std::min.
    double load = 1e9, convert = 1e9, save = 1e9, write = 1e9, free = 1e9;
};

template <class Body>
double timed(Body body) {
    const double start = milliseconds();
    body();
    return milliseconds() - start;
}

void require(int code, const char* what, const std::string& path) {
    if (code == imaging::Success) return;
    std::fprintf(stderr, "convert_bench: %s \"%s\" failed (%d)\n", what, path.c_str(), code);
    std::exit(1);
}

// The output's bytes written again in one piece: what the save spends on writing at best.
double rewrite(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return 0;
    std::string bytes;
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, got);
    std::fclose(in);
    const std::string copy = path + ".copy";
    const double elapsed = timed([&] {
        std::FILE* out = std::fopen(copy.c_str(), "wb");
        // Closing belongs to the timed work, since it flushes what the C library still buffers and
        // can fail as well.
        if (out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fclose(out) == 0) return;
        std::fprintf(stderr, "convert_bench: writing \"%s\" failed\n", copy.c_str());
        std::exit(1);
    });
    DeleteFileA(copy.c_str());
    return elapsed;
}

// One run of every stage; the encoder's time is the save's less the row conversion and the
// writing.
void runOnce(const std::string& source, const char* extension, std::int32_t compressType,
             const std::string& output, Times& best) {
    ScanFileInfo info{};
    info.nCompressType = compressType;
    std::snprintf(info.FilePath, sizeof info.FilePath, "%s%s", output.c_str(), extension);
    imaging::Bitmap bitmap;
    best.load = std::min(best.load, timed([&] { require(imaging::L_LoadBitmap(source.c_str(), bitmap), "loading", source); }));
    const scan_file::SaveChoice choice = scan_file::saveChoiceFor(extension, bitmap.bitsPerPixel, info);
    // A choice of 0 bits means that the page keeps its own depth.
    const int bits = choice.bitsPerPixel ? choice.bitsPerPixel : bitmap.bitsPerPixel;
    const imaging::SaveOptions options{300, 300, 1};
    // A grey page saved as colour JPEG goes to the codec as it is, as raw luminance.
    const bool jpeg = choice.format == imaging::FormatJpeg;
    const bool asIs = jpeg && bitmap.bitsPerPixel == 8 && bits == 24;
    best.convert = std::min(best.convert, timed([&] {
        if (asIs) return;
        // A 1-bit page bound for JPEG is read out as 8-bit rows.
        imaging::RowReader rows(bitmap, imaging::layoutFor(choice.format, jpeg && bits == 1 ? 8 : bits));
        require(rows.prepare(), "converting", source);
        // The rows are thrown away; only the time to produce them counts.
        for (std::int32_t y = 0; y < bitmap.height; ++y) rows.row(y);
    }));
    best.save = std::min(best.save, timed([&] {
        require(imaging::L_SaveFile(info.FilePath, bitmap, choice.format, choice.bitsPerPixel, choice.qualityFactor,
                                    choice.flags, options),
                "saving", info.FilePath);
    }));
    // Must follow the save, whose output file it reads back.
    best.write = std::min(best.write, rewrite(info.FilePath));
    best.free = std::min(best.free, timed([&] { imaging::freeBitmap(bitmap); }));
}

void printStage(const char* kind, const char* format, const std::string& source, const char* extension,
                std::int32_t compressType, const std::string& scratch) {
    Times best;
    for (int run = 0; run < kRuns; ++run) runOnce(source, extension, compressType, scratch + "\\stage", best);
    // The three minimums may come from different runs, so the difference can fall below zero and
    // is clamped. A save of 40 ms with 12 for converting and 5 for writing leaves 23.
    const double encode = std::max(0.0, best.save - best.convert - best.write);
    // The last column is the total. Conversion, encoding and writing are already part of the save
    // and are not added again.
    std::printf("stage\t%s\t%s\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\n", kind, format, best.load, best.convert, encode,
                best.write, best.free, best.load + best.save + best.free);
}

}  // namespace

void printStages(const std::string& colour, const std::string& grey, const std::string& mono,
                 const std::string& scratch) {
    // The pages are held by reference, which is fine as the table does not outlive the arguments.
    struct Kind {
        const char* name;
        const std::string& page;
        bool photo;
    } kinds[] = {{"colour", colour, true}, {"grey", grey, true}, {"1-bit", mono, false}};
    for (const Kind& kind : kinds) {
        if (kind.photo) printStage(kind.name, "JPEG", kind.page, ".jpg", 0, scratch);
        printStage(kind.name, "PackBits", kind.page, ".tif", 1, scratch);
        if (!kind.photo) printStage(kind.name, "Group 4", kind.page, ".tif", 2, scratch);
        printStage(kind.name, "PNG", kind.page, ".png", 0, scratch);
    }
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    std::printf("cores\t%lu\n", static_cast<unsigned long>(system.dwNumberOfProcessors));
}

}  // namespace bench
