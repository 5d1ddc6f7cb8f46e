// The recognition benchmark's program (tools/bench/ocr.sh): with --make DIR it writes the
// virtual scanner's A4 pages (300 and 200 dpi; colour, grey and 1-bit) and the text each
// shows; given BMP files it loads the English model once, as an engine does for a job, reads
// each page and writes its text beside it, printing the milliseconds of each step.
#include <windows.h>

#include <cstdio>
#include <string>

#include "ScannerDocument.h"
#include "ScannerPages.h"
#include "common/StandInFiles.h"
#include "recogniser/Recogniser.h"

namespace {

double millisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

int makePages(const std::string& folder) {
    const struct {
        const char* name;
        std::int32_t pixelType;
    } depths[] = {{"colour", 2}, {"grey", 1}, {"mono", 0}};
    for (const std::int32_t dpi : {300, 200})
        for (const auto& depth : depths) {
            const scanner::PageRequest request{8268, 11693, dpi, dpi, depth.pixelType, 0, 0, 0, 1, false};
            const std::string stem = folder + "\\scanner_" + std::to_string(dpi) + "_" + depth.name;
            if (!scanner::writePage(stem + ".bmp", request, nullptr)) return 1;
            std::string text;
            for (const std::string& line : scanner::documentLines(
                     scanner::pixelsFor(request.areaWidth, dpi), scanner::pixelsFor(request.areaLength, dpi),
                     {1, false, dpi, dpi, scanner::outputBits(request.pixelType, 0)}))
                text += line + "\n";
            DeleteFileA((stem + ".ref.txt").c_str());
            if (!standin::appendToFile(stem + ".ref.txt", text)) return 1;
        }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make") return makePages(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ocr_bench --make DIR | ocr_bench PAGE.bmp...\n");
        return 2;
    }
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    const auto reader = recogniser::Recogniser::open("English");
    if (!reader) return 1;
    std::printf("model\t%.0f\n", millisecondsSince(start));
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        const auto bytes = standin::readWholeFile(path);
        const auto page = bytes ? recogniser::pageFromBmpFile(*bytes) : std::nullopt;
        if (!page) return 1;
        QueryPerformanceCounter(&start);
        const auto text = reader->read(*page);
        const double ms = millisecondsSince(start);
        if (!text) return 1;
        const std::string out = path.substr(0, path.size() - 4) + ".txt";
        DeleteFileA(out.c_str());
        standin::appendToFile(out, *text);
        std::printf("%s\t%.0f\n", path.substr(path.find_last_of('\\') + 1).c_str(), ms);
    }
    return 0;
}
