// Stand-in for PageManager's OCR library: the four entry points of include/PageManagerOcr.h.
// Every call is logged; PMOCR_FAIL names the calls that fail. OCRRecognize reads every image
// in the language asked for, OCRSave writes their text in the save format.
#include <windows.h>

#include <PageManagerOcr.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ExportTypes.h"
#include "common/StandInFiles.h"
#include "recogniser/Recogniser.h"
#include "recogniser/TextDocument.h"

namespace {

void logCall(const std::string& line) {
    standin::appendToFile(standin::configuredPath("PMOCR_CALLLOG", "pmocr-calls.log"), line + "\r\n");
}

bool failing(const std::string& step) {
    const std::string list = "," + standin::envValue("PMOCR_FAIL") + ",";
    return list.find("," + step + ",") != std::string::npos;
}

std::string quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "(null)"; }

// The library's numbering of its languages; -1 asks for its default, English.
constexpr std::array<std::pair<int, const char*>, 13> kLanguages = {{
    {-1, "English"}, {15, "English"}, {20, "French"}, {21, "German"}, {28, "Italian"}, {50, "Spanish"},
    {14, "Dutch"}, {13, "Danish"}, {52, "Swedish"}, {18, "Finnish"}, {40, "Polish"}, {44, "Russian"},
    {103, "Japanese"},
}};

const char* languageName(int language) {
    for (const auto& [id, name] : kLanguages)
        if (id == language) return name;
    return nullptr;
}

// The text of each image of the last OCRRecognize, for OCRSave.
std::vector<std::string>& recognised() {
    static std::vector<std::string> pages;
    return pages;
}

// Every image read in the language; false when there is no model for it or an image cannot
// be read.
bool recogniseAll(const char** images, int language) {
    const char* name = languageName(language);
    const auto reader = name ? recogniser::Recogniser::open(name) : nullptr;
    if (!reader) return false;
    for (const char** image = images; image && *image; ++image) {
        const auto bytes = standin::readWholeFile(*image);
        const auto page = bytes ? recogniser::pageFromBmpFile(*bytes) : std::nullopt;
        const auto text = page ? reader->read(*page) : std::nullopt;
        if (!text) return false;
        recognised().push_back(*text);
    }
    return true;
}

std::optional<recogniser::DocumentFormat> saveFormat(int format) {
    switch (format) {
        case PMOCR_FORMAT_TEXT: return recogniser::DocumentFormat::Text;
        case PMOCR_FORMAT_RTF: return recogniser::DocumentFormat::Rtf;
        case PMOCR_FORMAT_HTML: return recogniser::DocumentFormat::Html;
        default: return std::nullopt;
    }
}

template <class Fn>
int guarded(Fn fn) noexcept {
    try {
        return fn();
    } catch (...) {
        standin::debugNote("pmocr stand-in: call failed");
        return 0;
    }
}

}  // namespace

extern "C" {

int __cdecl OCRInit(void) {
    return guarded([] {
        logCall("OCRInit");
        recognised().clear();
        return failing("init") ? 0 : 1;
    });
}

int __cdecl OCRRecognize(const char** images, int zero, int language) {
    return guarded([&] {
        std::string line = "OCRRecognize " + std::to_string(zero) + " " + std::to_string(language);
        for (const char** image = images; image && *image; ++image) line += " " + quoted(*image);
        logCall(line);
        recognised().clear();
        if (failing("recognize")) return 0;
        return recogniseAll(images, language) ? 1 : 0;
    });
}

int __cdecl OCRSave(const char** destinations, int format, int one, int alsoOne) {
    return guarded([&] {
        std::string line = "OCRSave " + std::to_string(format) + " " + std::to_string(one) + " " +
                           std::to_string(alsoOne);
        for (const char** destination = destinations; destination && *destination; ++destination)
            line += " " + quoted(*destination);
        logCall(line);
        const auto documentFormat = saveFormat(format);
        if (failing("save") || !documentFormat || !destinations || !destinations[0]) return 0;
        DeleteFileA(destinations[0]);
        return standin::appendToFile(destinations[0], recogniser::writeDocument(recognised(), *documentFormat)) ? 1 : 0;
    });
}

void __cdecl OCRTerm(void) {
    guarded([] {
        logCall("OCRTerm");
        return 0;
    });
}

}  // extern "C"

PAGEMANAGER_ENTRIES(STANDIN_EXPORT_TYPE)
