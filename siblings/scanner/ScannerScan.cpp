/*
 * Runs one scan, from the settings to the page files and the list of their paths. scan checks the
 * device's state and the forced failures, merges the device's capabilities with the dialog's
 * choices into one PageRequest, and then writes one file per page, changing only the page number
 * and side between pages. The pages come from the source images in turn, or from the drawn
 * document when there are none. The list, the image count and the image info are set only once
 * every page is written, so a failed scan leaves the count at 0.
 */
#include "ScannerScan.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ScannerDocument.h"
#include "ScannerPages.h"
#include "common/StandInFiles.h"
#include "common/StandInText.h"

namespace scanner {

namespace {

// With duplex this allows 1998 pages, whose suffix "_P1998.bmp" still fits the 16 bytes scan gives
// it.
constexpr int kMostSheets = 999;

std::string tempFolder() {
    char path[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof path, path);
    // GetTempPathA answers the length without the NUL, or the size it needs when the buffer is too
    // small, hence the upper check. The path ends in a backslash, so a file name can follow
    // directly; an empty result makes the page names relative to the current folder.
    return n > 0 && n < sizeof path ? std::string(path, n) : std::string();
}

// The scan file's name without folder and extension: the stem of the page names.
std::string stemOf(const char* scanFilePath) {
    std::string name = scanFilePath ? scanFilePath : "";
    // Without a backslash find_last_of gives npos, and npos + 1 is 0, so nothing is erased;
    // without a dot the whole name is kept. "C:\out\scan.bmp" becomes "scan", while ".bmp" leaves
    // nothing and takes the default name.
    name.erase(0, name.find_last_of('\\') + 1);
    name = name.substr(0, name.find_last_of('.'));
    return name.empty() ? "QDScan" : name;
}

// The full paths of the bitmaps in the source folder. An unset folder, or one without a match,
// gives an empty list, which makes the scan draw the test document.
std::vector<std::string> sourceImages() {
    std::vector<std::string> paths;
    std::string folder = envText("KSQDSCAN_SOURCE");
    if (folder.empty()) return paths;
    if (folder.back() != '\\') folder += '\\';
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "*.bmp").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return paths;
    do paths.push_back(folder + entry.cFileName);
    while (FindNextFileA(find, &entry));
    FindClose(find);
    // The search promises no order, so sorting fixes which image each page gets. The comparison
    // goes byte by byte: "page10.bmp" comes before "page2.bmp".
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<std::int32_t> configuredNumber(const char* name) { return standin::parseInteger(envText(name)); }

// Each value chosen in the dialog replaces the host's; brightness and contrast have no dialog key
// and come from the host alone. Page number and side keep their defaults here, as scan sets them
// for each page.
PageRequest requestFor(const Capabilities& c, const UiChoice& choice) {
    PageRequest request;
    request.areaWidth = choice.width.value_or(c.width);
    request.areaLength = choice.length.value_or(c.length);
    request.xResolution = choice.xResolution.value_or(c.xResolution);
    request.yResolution = choice.yResolution.value_or(c.yResolution);
    request.pixelType = choice.pixelType.value_or(c.pixelType);
    // A depth chosen in the dialog follows its pixel type.
    request.bitDepth = choice.pixelType ? 0 : c.bitDepth;
    request.brightness = c.brightness;
    request.contrast = c.contrast;
    return request;
}

// Describes the pages with the same size and depth functions that made them, so the info agrees
// with the files. Clearing the struct first leaves the unused sample entries and the resolution
// fractions at 0.
void fillImageInfo(TW_IMAGEINFO& info, const PageRequest& request) {
    const int bits = outputBits(request.pixelType, request.bitDepth);
    info = {};
    info.XResolution.Whole = static_cast<TW_INT16>(request.xResolution);
    info.YResolution.Whole = static_cast<TW_INT16>(request.yResolution);
    info.ImageWidth = pixelsFor(request.areaWidth, request.xResolution);
    info.ImageLength = pixelsFor(request.areaLength, request.yResolution);
    // 24 bits are three samples of 8; 8 bits and 1 bit are one sample of that many bits.
    info.SamplesPerPixel = bits == 24 ? 3 : 1;
    for (int i = 0; i < info.SamplesPerPixel; ++i)
        info.BitsPerSample[i] = static_cast<TW_INT16>(bits == 24 ? 8 : bits);
    info.BitsPerPixel = static_cast<TW_INT16>(bits);
    info.PixelType = static_cast<TW_INT16>(request.pixelType);
}

// Entries end to end, each with its NUL; the last NUL left off when asked.
HGLOBAL listBlock(const std::vector<std::string>& entries, bool unterminated) {
    // "A.bmp" and "B.bmp" make 12 bytes, or 11 when unterminated. No further NUL marks the end of
    // the list; the reader has to go by the block's size or the image count.
    std::string bytes;
    for (const std::string& entry : entries) bytes.append(entry).push_back('\0');
    if (unterminated && !bytes.empty()) bytes.pop_back();
    // A movable block of size 0 cannot be locked, so an empty list still gets one byte, which is
    // zero and reads as an empty string.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(bytes.size(), 1));
    void* data = block ? GlobalLock(block) : nullptr;
    if (!data) {
        // The block has no owner yet when the lock fails, so it is freed here. On success the
        // caller owns it, and scan passes it on to the host.
        if (block) GlobalFree(block);
        return nullptr;
    }
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    GlobalUnlock(block);
    return block;
}

// The text the test document shows, for whoever checks what a recogniser read from it.
void logDrawnText(const PageRequest& request) {
    const std::string log = standin::envValue("KSQDSCAN_TEXTLOG");
    if (log.empty()) return;
    std::string text;
    for (const std::string& line :
         documentLines(pixelsFor(request.areaWidth, request.xResolution), pixelsFor(request.areaLength, request.yResolution),
                       {request.pageNumber, request.backSide, request.xResolution, request.yResolution,
                        outputBits(request.pixelType, request.bitDepth)}))
        text += line + "\r\n";
    // The form feed closes each page's text, so the pages can be told apart in a log that grows
    // with every page.
    standin::appendToFile(log, text + "\f\r\n");
}

bool writeOne(const std::string& path, const PageRequest& request, const std::vector<std::string>& sources) {
    std::optional<RgbImage> source;
    if (!sources.empty()) {
        // Pages go round the sources: with three images, page 4 takes index 3 % 3 = 0, the first
        // again.
        const std::string& from = sources[static_cast<std::size_t>(request.pageNumber - 1) % sources.size()];
        source = readBmp(from);
        // A source that cannot be read fails the page; the test document does not step in for it.
        if (!source) {
            standin::debugNote("virtual scanner: cannot load " + from);
            return false;
        }
    }
    if (!writePage(path, request, source ? &*source : nullptr)) return false;
    // Logged only after the file is written, and only for the drawn document, since the text on a
    // source image is not known.
    if (!source) logDrawnText(request);
    logCall("Page " + standin::quoted(path) + ' ' + std::to_string(pixelsFor(request.areaWidth, request.xResolution)) +
            'x' + std::to_string(pixelsFor(request.areaLength, request.yResolution)) + ' ' +
            std::to_string(outputBits(request.pixelType, request.bitDepth)));
    return true;
}

// The answer of refuse is dropped because a scan reports failure as -1; 0 would tell the host that
// there was no image.
int scanFailed(std::int32_t status) {
    refuse(status);
    return -1;
}

}  // namespace

int scan(Device& d, bool userInterface, const char* scanFilePath, HGLOBAL* list) {
    // Cleared before any check, so that no early return leaves the count of the scan before.
    d.imageCount = 0;
    if (!list) return scanFailed(kStatusRefused);
    if (!d.open) return scanFailed(kStatusSequence);
    const Failures failures = configuredFailures();
    // Tested before the forced scan failure, so "noimage" wins when both are set, and it leaves
    // without a refusal.
    if (failures.noImage) return 0;
    if (failures.scan) {
        refuseForced();
        return -1;
    }

    const UiChoice choice = userInterface ? parseUiChoice(envText("KSQDSCAN_UI")) : UiChoice{};
    for (const std::string& pair : choice.unknown) standin::debugNote("virtual scanner: KSQDSCAN_UI " + pair);
    PageRequest request = requestFor(d.capabilities, choice);
    // Only the value 1 turns duplex on; any other number counts as one-sided.
    const bool duplex = choice.duplex.value_or(d.capabilities.duplex) == 1;
    const std::vector<std::string> sources = sourceImages();
    // The default is one sheet for each source image. With duplex a sheet takes two pages, so
    // three images make six pages and each image appears twice. A negative setting is raised to 0
    // and ends as no image.
    const int sheets = std::clamp<std::int32_t>(
        configuredNumber("KSQDSCAN_SHEETS").value_or(sources.empty() ? 1 : static_cast<std::int32_t>(sources.size())),
        0, kMostSheets);
    if (sheets == 0) return 0;

    std::vector<std::string> written;
    const std::string stem = tempFolder() + stemOf(scanFilePath);
    for (int page = 1; page <= sheets * (duplex ? 2 : 1); ++page) {
        request.pageNumber = page;
        // In duplex the odd pages are fronts and the even ones backs.
        request.backSide = duplex && page % 2 == 0;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_P%03d.bmp", page);
        written.push_back(stem + suffix);
        // The first page that fails ends the scan; pages already written stay in the folder, but
        // no list is handed over.
        if (!writeOne(written.back(), request, sources)) return scanFailed(kStatusWriteFailed);
    }

    // KSQDSCAN_LIST replaces only the paths reported to the host, split at '|'; the page files are
    // written under their own names all the same.
    const std::string listed = envText("KSQDSCAN_LIST");
    HGLOBAL block = listBlock(listed.empty() ? written : splitText(listed, '|'),
                              envText("KSQDSCAN_LIST_UNTERMINATED") == "1");
    if (!block) return scanFailed(kStatusWriteFailed);
    *list = block;
    // A configured count is reported as it stands and may differ from the number of paths in the
    // list.
    d.imageCount = configuredNumber("KSQDSCAN_COUNT").value_or(static_cast<std::int32_t>(written.size()));
    fillImageInfo(d.imageInfo, request);
    return 1;
}

}  // namespace scanner
