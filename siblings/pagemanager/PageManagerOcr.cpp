// Stand-in for PageManager's OCR library: the four entry points of include/PageManagerOcr.h.
// Every call is logged; PMOCR_FAIL names the calls that fail; the save writes a document
// that lists the recognised images, their sizes, the language and the save format.
#include <windows.h>

#include <PageManagerOcr.h>

#include <string>

#include "common/ExportTypes.h"
#include "common/StandInFiles.h"

namespace {

void logCall(const std::string& line) {
    standin::appendToFile(standin::configuredPath("PMOCR_CALLLOG", "pmocr-calls.log"), line + "\r\n");
}

bool failing(const std::string& step) {
    const std::string list = "," + standin::envValue("PMOCR_FAIL") + ",";
    return list.find("," + step + ",") != std::string::npos;
}

std::string quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "(null)"; }

std::string fileSize(const char* path) {
    const auto bytes = standin::readWholeFile(path);
    return bytes ? std::to_string(bytes->size()) : "missing";
}

// What the last OCRRecognize was given, for the document.
std::string& recognised() {
    static std::string text;
    return text;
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
        std::string document = "language " + std::to_string(language) + "\r\n";
        for (const char** image = images; image && *image; ++image) {
            line += " " + quoted(*image);
            document += "image " + std::string(*image) + " " + fileSize(*image) + "\r\n";
        }
        logCall(line);
        recognised() = document;
        return failing("recognize") ? 0 : 1;
    });
}

int __cdecl OCRSave(const char** destinations, int format, int one, int alsoOne) {
    return guarded([&] {
        std::string line = "OCRSave " + std::to_string(format) + " " + std::to_string(one) + " " +
                           std::to_string(alsoOne);
        for (const char** destination = destinations; destination && *destination; ++destination)
            line += " " + quoted(*destination);
        logCall(line);
        if (failing("save") || !destinations || !destinations[0]) return 0;
        DeleteFileA(destinations[0]);
        return standin::appendToFile(destinations[0], "format " + std::to_string(format) + "\r\n" + recognised()) ? 1
                                                                                                                  : 0;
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
