// Times the page conversion as a scan-to button runs it: each BMP page loaded and saved by
// format code, PDF pages saved as JPEG and handed to KsImgPDF.dll. Prints one "result" line
// per format and the peak working set, for tools/benchmark.sh to set beside native tools.
// Usage: convert_bench FOLDER [PAGES] [--make]   (--make: only write the pages)
#include <windows.h>
#include <psapi.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KsImgPDF.h"
#include "Stages.h"
#include "TestPage.h"
#include "scan/ScanFileInfo.h"
#include "imaging/Imaging.h"
#include "support/ModuleBinding.h"

namespace {

// A source page on disk and the depth that decides which jobs take it.
struct Page {
    std::string path;
    int bitsPerPixel;
};

// The name labels the result line and, for jobs that keep one file per page, starts the output
// file names. The extension matters more than it looks, because convertPage derives the save
// format from it.
struct Job {
    const char* name;
    const char* extension;
    std::int32_t compressType;  // as ScanTo sets it for the TIFF file types
    bool colourAndGrey;         // 24- and 8-bit pages
    bool mono;                  // 1-bit pages
    bool pdf;
};

// JPEG and PDF skip 1-bit pages and Group 4 takes only them: the native tools they are
// compared with (cjpeg, tiffcp -c g4) cannot read the others.
constexpr std::array<Job, 5> kJobs{{
    {"jpeg", ".jpg", 0, true, false, false},
    {"pdf", ".jpg", 0, true, false, true},
    {"packbits", ".tif", 1, true, true, false},
    {"g4", ".tif", 2, false, true, false},
    {"png", ".png", 0, true, true, false},
}};

// The enumerators and the names expand from one list, so the two stay in step when an entry is
// added.
enum class PdfEntry { KSIMGPDF_ENTRIES(FCTL_ENTRY_ID) };
constexpr std::array kPdfNames = {KSIMGPDF_ENTRIES(FCTL_ENTRY_NAME)};

// std::exit does not unwind the callers' locals, so output written so far, including a temporary
// JPEG, stays on disk. The code is an imaging result, a Windows error, a page number or count, or
// 0, depending on the caller.
[[noreturn]] void fail(const char* what, const std::string& path, int code) {
    std::fprintf(stderr, "convert_bench: %s \"%s\" failed (%d)\n", what, path.c_str(), code);
    std::exit(1);
}

// Only the difference between two calls means anything; the counter's zero point is arbitrary.
double seconds() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return double(count.QuadPart) / double(frequency.QuadPart);
}

// Returns 0 for a file that can't be queried, so a missing output adds nothing to the byte total
// instead of ending the run.
long long fileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Uses the same cycle of three as pagePath, and the two must change together. Index 3 is a 24-bit
// page again and is named page_004_colour.bmp.
int depthOf(int index) {
    static constexpr int kDepths[] = {24, 8, 1};
    return kDepths[index % 3];
}

std::string pagePath(const std::string& folder, int index) {
    static constexpr const char* kKinds[] = {"colour", "grey", "mono"};
    char name[64];
    std::snprintf(name, sizeof name, "\\page_%03d_%s.bmp", index + 1, kKinds[index % 3]);
    return folder + name;
}

// Takes the pages already in the folder, writes the missing ones.
std::vector<Page> pagesIn(const std::string& folder, int count) {
    // Fails harmlessly when the folder exists. It creates one level only, so the parent must
    // already be there.
    CreateDirectoryA(folder.c_str(), nullptr);
    std::vector<Page> pages;
    for (int i = 0; i < count; ++i) {
        Page page{pagePath(folder, i), depthOf(i)};
        // Only the file's existence is tested. After a change to makePage, delete the old pages or
        // they will be measured again. The seed is the index plus one, so a page written later
        // comes out the same as in a full run.
        if (GetFileAttributesA(page.path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            imaging::Bitmap bitmap;
            int code = bench::makePage(bitmap, page.bitsPerPixel, std::uint32_t(i + 1));
            if (code == imaging::Success)
                code = imaging::L_SaveFile(page.path.c_str(), bitmap, imaging::FormatBmp, 0, 0, 0, {});
            if (code != imaging::Success) fail("writing", page.path, code);
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// One page as ScanTo converts it: the destination's extension chooses format and parameters.
void convertPage(const std::string& source, ScanFileInfo& info, int pageNumber) {
    imaging::Bitmap bitmap;
    int code = imaging::L_LoadBitmap(source.c_str(), bitmap);
    if (code != imaging::Success) fail("loading", source, code);
    info.Width = bitmap.width;
    info.Height = bitmap.height;
    info.BitDepth = bitmap.bitsPerPixel;
    // One value stands for both axes, the larger one: a 300 by 200 dpi page is saved as 300 by
    // 300.
    info.Resolution = bitmap.xResolution > bitmap.yResolution ? bitmap.xResolution : bitmap.yResolution;
    const scan_file::SaveChoice choice =
        scan_file::saveChoiceFor(scan_file::extensionOf(info.FilePath), bitmap.bitsPerPixel, info);
    const imaging::SaveOptions options{info.Resolution, info.Resolution, pageNumber};
    code = imaging::L_SaveFile(info.FilePath, bitmap, choice.format, choice.bitsPerPixel, choice.qualityFactor,
                               choice.flags, options);
    if (code != imaging::Success) fail("saving", info.FilePath, code);
}

void setDestination(ScanFileInfo& info, const std::string& path) {
    // The size limit keeps the text terminated and inside the fixed array.
    std::snprintf(info.FilePath, sizeof info.FilePath, "%s", path.c_str());
}

bool wanted(const Job& job, const Page& page) { return page.bitsPerPixel == 1 ? job.mono : job.colourAndGrey; }

struct Outcome {
    int pages = 0;
    long long bytes = 0;
};

// Files are numbered by position in the whole page list, while the page number passed on counts
// only converted pages. With six pages, g4 writes g4_003.tif and g4_006.tif as pages 1 and 2.
Outcome convertEach(const Job& job, const std::vector<Page>& pages, const std::string& out) {
    Outcome outcome;
    ScanFileInfo info{};
    info.nCompressType = job.compressType;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!wanted(job, pages[i])) continue;
        char name[64];
        std::snprintf(name, sizeof name, "\\%s_%03u%s", job.name, unsigned(i + 1), job.extension);
        setDestination(info, out + name);
        convertPage(pages[i].path, info, outcome.pages + 1);
        outcome.bytes += fileSize(info.FilePath);
        ++outcome.pages;
    }
    return outcome;
}

// Loading and binding the DLL happen here, inside the time run measures. The module is declared
// before the table, so it outlives the entry pointers taken from it.
Outcome convertToPdf(const Job& job, const std::vector<Page>& pages, const std::string& out) {
    win::UniqueModule module = win::loadModule("KsImgPDF.dll");
    win::EntryTable<PdfEntry, kPdfNames.size()> pdf(kPdfNames);
    if (module) pdf.bindMissing(module.get());
    if (!pdf.allRequiredBound()) fail("binding", "KsImgPDF.dll", int(GetLastError()));
    const std::string pdfPath = out + "\\ours.pdf", jpeg = out + "\\pdf_page.jpg";
    if (!pdf.get<PFN_KsImgPdfOpen>(PdfEntry::KsImgPdfOpen)(pdfPath.c_str())) fail("KsImgPdfOpen", pdfPath, 0);
    Outcome outcome;
    ScanFileInfo info{};
    setDestination(info, jpeg);
    for (const Page& page : pages) {
        if (!wanted(job, page)) continue;
        // The increment comes first, so page numbers start at 1. Each page overwrites the same
        // temporary JPEG.
        convertPage(page.path, info, ++outcome.pages);
        const IMGFILE_INFO record{1, info.Width, info.Height, info.Resolution, info.Resolution};
        if (!pdf.get<PFN_KsImgPdfFileWrite>(PdfEntry::KsImgPdfFileWrite)(jpeg.c_str(), &record))
            fail("KsImgPdfFileWrite", jpeg, outcome.pages);
        // The JPEG is removed only after the DLL's write call has returned, since that call is
        // given its path.
        DeleteFileA(jpeg.c_str());
    }
    if (!pdf.get<PFN_KsImgPdfClose>(PdfEntry::KsImgPdfClose)()) fail("KsImgPdfClose", pdfPath, 0);
    // The size is taken after the close call, so whatever closing adds to the file is counted.
    outcome.bytes = fileSize(pdfPath);
    return outcome;
}

// The tab-separated line on stdout is for scripts and the aligned one on stderr for people; keep
// them on separate streams. Of the default 20 pages, jpeg and pdf convert 14, g4 converts 6,
// packbits and png all 20, so compare rates rather than seconds between jobs.
void run(const Job& job, const std::vector<Page>& pages, const std::string& out) {
    const double start = seconds();
    const Outcome outcome = job.pdf ? convertToPdf(job, pages, out) : convertEach(job, pages, out);
    const double elapsed = seconds() - start;
    std::printf("result\t%s\t%d\t%.4f\t%lld\n", job.name, outcome.pages, elapsed, outcome.bytes);
    std::fprintf(stderr, "%-9s %3d pages  %8.3f s  %7.2f pages/s  %lld bytes\n", job.name, outcome.pages, elapsed,
                 elapsed > 0 ? outcome.pages / elapsed : 0.0, outcome.bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: convert_bench FOLDER [PAGES] [--make]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 20;
    // atoi gives 0 for text that is not a number, so that is refused here too. The default of 20
    // always passes, so argv[2] exists whenever this fails.
    if (count < 1) fail("page count", argv[2], count);
    const std::vector<Page> pages = pagesIn(folder + "\\pages", count);
    if (argc > 3 && std::strcmp(argv[3], "--make") == 0) return 0;
    const std::string out = folder + "\\ours";
    CreateDirectoryA(out.c_str(), nullptr);
    for (const Job& job : kJobs) run(job, pages, out);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    // The peak covers the process's whole life, including pages painted by this same run. Writing
    // them earlier with --make keeps that out of the figure.
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    // A 2480-pixel row at 24 bits is 7440 bytes, already a multiple of four, so a page comes to
    // 26,099,520 bytes.
    const long long rawPage = imaging::bytesPerLineOf(bench::kPageWidth, 24) * bench::kPageHeight;
    std::printf("peak_working_set\t%llu\nraw_page\t%lld\n", static_cast<unsigned long long>(memory.PeakWorkingSetSize),
                rawPage);
    // After the peak is taken: the stages run each page several times.
    bench::printStages(pages[0].path, pages[1].path, pages[2].path, out);
    return 0;
}
