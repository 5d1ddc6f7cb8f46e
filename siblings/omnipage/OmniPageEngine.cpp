// Stand-in for the OmniPage OCR engine: the eleven entry points of include/OmniPageOcr.h.
// Every call is logged; languages, formats and failures may come from the environment; a job
// pulls every image through the host's callbacks, recognises it, logs what it received and
// writes the recognised text into the first destination path in the format named.
#include <windows.h>

#include <OmniPageOcr.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/ExportTypes.h"
#include "common/StandInFiles.h"
#include "omnipage/EngineSettings.h"
#include "recogniser/Recogniser.h"
#include "recogniser/TextDocument.h"

namespace {

using omnipage::hexText;
using omnipage::quoted;

void logCall(const std::string& line) {
    standin::appendToFile(standin::configuredPath("OMNIPAGE_CALLLOG", "omnipage-calls.log"), line + "\r\n");
}

// Steps are matched as whole words: OMNIPAGE_FAIL set to "process,languages" fails
// OCRProcessImagesEx and OCRGetLanguageInfo. The setting is looked up at every check.
bool failing(const char* step) { return omnipage::listed(standin::envValue("OMNIPAGE_FAIL"), step); }

// Wraps the body of an entry point so that no C++ exception, such as one from a malformed number
// in a setting, crosses the C interface into the host; the call then answers -1.
template <class Fn>
int guarded(Fn fn) noexcept {
    try {
        return fn();
    } catch (...) {
        standin::debugNote("omnipage stand-in: call failed");
        return -1;
    }
}

constexpr int kFailed = 7;  // any answer but OCR_SUCCESS
// Ends a job whose info callback never stops announcing images.
constexpr int kMostPages = 1000;

// The language records: the setting's, else those of the default list the engine has a model for.
std::vector<OCRLang> offeredLanguages() {
    const std::string setting = standin::envValue("OMNIPAGE_LANGUAGES");
    std::vector<OCRLang> languages = omnipage::languageList(setting);
    // Only the default list is narrowed to existing models. A configured list is offered as it
    // stands, so a language without a model can be chosen and fails later, when a job opens its
    // recogniser.
    if (setting.empty())
        std::erase_if(languages, [](const OCRLang& l) { return !recogniser::hasModel(std::string(l.Name)); });
    return languages;
}

// The language of the next job: OCRSetCurrentLanguage's, English until then.
std::string& currentLanguage() {
    // One name for the whole process: OCRInitialize resets it, OCRSetCurrentLanguage changes it
    // and OCRProcessImagesEx reads it.
    static std::string name = "English";
    return name;
}

// One image: the info callback's answer and values, then the data callback's answer and the
// block it handed over, for the call log; the block's text, recognised, into pages.
std::string pageRecord(int page, void* job, OCR_IMAGE_INFO_CALLBACK info, OCR_IMAGE_DATA_CALLBACK data, bool& more,
                       recogniser::Recogniser& reader, std::vector<std::string>& pages) {
    // The -1 values show in the log which of them the callback left unset.
    std::int32_t x = -1, y = -1, width = -1, height = -1;
    const int described = info(job, &x, &y, &width, &height, nullptr, nullptr, nullptr);
    std::string line = "page " + std::to_string(page) + " info " + std::to_string(described);
    // Only the answer 1 announces an image. Any other answer ends the job's loop, yet its line is
    // still logged, so two images answered by 1 and a final 0 end the log with "page 3 info 0".
    more = described == 1;
    if (!more) return line;
    line += " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
            std::to_string(height);
    HGLOBAL block = nullptr;
    const int delivered = data(job, nullptr, nullptr, nullptr, &block);
    line += " data " + std::to_string(delivered);
    // A block that arrives belongs to this function, which has to free it. Any other answer adds
    // nothing to the pages, but the loop still goes on to the next image.
    if (delivered == OCR_IMAGE_READY && block) {
        const std::size_t size = GlobalSize(block);
        const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
        line += " " + omnipage::describeBlock(bytes, size);
        const auto image = recogniser::pageFromInfoBlock(bytes, size);
        const auto text = image ? reader.read(*image) : std::nullopt;
        // An image that cannot be decoded or read is logged as "unread" and adds no page, so the
        // document may hold fewer pages than the job had images.
        line += text ? " read " + std::to_string(text->size()) : " unread";
        if (text) pages.push_back(*text);
        // bytes points into the locked block, so description and recognition must be finished
        // before this.
        GlobalUnlock(block);
        GlobalFree(block);
    }
    return line;
}

}  // namespace

extern "C" {

int __cdecl OCRIsAvailable(void) {
    return guarded([]() -> int {
        logCall("OCRIsAvailable");
        // This call and OCRInitialize answer 1 for success and 0 for failure, unlike the others,
        // which answer OCR_SUCCESS.
        return failing("available") ? 0 : 1;
    });
}

int __cdecl OCRInitialize(HWND window, const char* first, const char* second) {
    return guarded([&]() -> int {
        logCall("OCRInitialize " + hexText(reinterpret_cast<std::uintptr_t>(window)) + " " + quoted(first) + " " +
                quoted(second));
        // Any language chosen earlier is lost here, so a host has to set its language after
        // initialising.
        currentLanguage() = "English";
        return failing("initialize") ? 0 : 1;
    });
}

int __cdecl OCRGetProductName(char*, std::uint32_t*) {
    return guarded([]() -> int {
        // The arguments are left untouched: no name and no length is written.
        logCall("OCRGetProductName");
        return OCR_SUCCESS;
    });
}

// Serves the usual pair of calls: a null buffer asks for the length, a second call passes a buffer
// with its capacity in size. The default list takes 34 bytes, 9 + 12 + 13 with the NULs.
int __cdecl OCRListFormats(char* formats, std::uint32_t* size) {
    return guarded([&]() -> int {
        const std::string list = omnipage::formatList(standin::envValue("OMNIPAGE_FORMATS"));
        logCall(std::string("OCRListFormats ") + (formats ? "buffer " : "(null) ") +
                (size ? std::to_string(*size) : "(null)"));
        if (!size || failing("listformats")) return kFailed;
        // Success with a length of zero, to show a host an engine that has no formats at all.
        if (failing("listformats-empty")) {
            *size = 0;
            return OCR_SUCCESS;
        }
        if (formats) {
            // Copies no more than the capacity given. The length reported afterwards is that of
            // the whole list: with room for 20 of 34 bytes, 20 are copied and 34 reported.
            std::memcpy(formats, list.data(), list.size() < *size ? list.size() : *size);
            // The override applies only when a buffer is passed, so the length query before it
            // still gives the true length and the two answers can differ.
            if (const std::string report = standin::envValue("OMNIPAGE_FORMATS_REPORT"); !report.empty()) {
                *size = static_cast<std::uint32_t>(std::stoul(report, nullptr, 0));
                return OCR_SUCCESS;
            }
        }
        *size = static_cast<std::uint32_t>(list.size());
        return OCR_SUCCESS;
    });
}

int __cdecl OCRUninitialize(int initValue) {
    return guarded([&]() -> int {
        // Logged only; the current language stays until the next OCRInitialize.
        logCall("OCRUninitialize " + std::to_string(initValue));
        return OCR_SUCCESS;
    });
}

int __cdecl OCRPreferences(HWND) {
    return guarded([]() -> int {
        logCall("OCRPreferences");
        return OCR_SUCCESS;
    });
}

// Runs a whole job within the call: it opens the recogniser for the current language, pulls the
// images one by one, and writes the document once at the end.
int __cdecl OCRProcessImagesEx(void* job, int initValue, HWND window, int one, const char* destinations,
                               const char* format, OCR_IMAGE_INFO_CALLBACK info, OCR_IMAGE_DATA_CALLBACK data) {
    return guarded([&]() -> int {
        logCall("OCRProcessImagesEx " + std::to_string(initValue) + " " +
                hexText(reinterpret_cast<std::uintptr_t>(window)) + " " + std::to_string(one) + " " +
                quoted(destinations) + " " + quoted(format));
        // Both callbacks and a destination are required; a missing format name is accepted and
        // handled as an unlisted one.
        if (failing("process") || !info || !data || !destinations) return kFailed;
        // A language without a model fails the job before it pulls a page.
        const auto reader = recogniser::Recogniser::open(currentLanguage());
        if (!reader) {
            logCall("no model for " + currentLanguage());
            return kFailed;
        }
        std::vector<std::string> pages;
        bool more = true;
        // pageRecord sets more, which ends the loop, and appends to pages; the one recogniser
        // serves all images.
        for (int page = 1; more && page <= kMostPages; ++page) logCall(pageRecord(page, job, info, data, more, *reader, pages));
        // A format the list does not name, or one the engine cannot write, is written as text.
        const std::string extension = omnipage::formatExtension(standin::envValue("OMNIPAGE_FORMATS"), format ? format : "");
        // formatForPath judges by a path's extension, so the bare one gets a dot: "HTML 3.2" gives
        // "htm" and then ".htm".
        const auto documentFormat = recogniser::formatForPath("." + extension);
        // appendToFile adds to what is there, so an earlier document at this path has to go first.
        // If there is none, the failed deletion does no harm.
        DeleteFileA(destinations);
        // The path is read up to its first NUL. The document is written even when no page could be
        // read.
        return standin::appendToFile(destinations, recogniser::writeDocument(pages, documentFormat)) ? OCR_SUCCESS : kFailed;
    });
}

int __cdecl OCRSetFlags(std::uint32_t flags) {
    return guarded([&]() -> int {
        logCall("OCRSetFlags " + std::to_string(flags));
        return OCR_SUCCESS;
    });
}

int __cdecl OCRGetCurrentLanguage(std::int32_t* langId) {
    return guarded([&]() -> int {
        logCall("OCRGetCurrentLanguage");
        if (langId) *langId = 0;
        return OCR_SUCCESS;
    });
}

int __cdecl OCRSetCurrentLanguage(std::int32_t langId) {
    return guarded([&]() -> int {
        logCall("OCRSetCurrentLanguage " + std::to_string(langId));
        if (failing("setlanguage")) return kFailed;
        // Searches the same list that OCRGetLanguageInfo hands out, so the identifiers agree. An
        // unknown identifier fails and leaves the current language unchanged.
        for (const OCRLang& language : offeredLanguages()) {
            if (language.LangID != langId) continue;
            // The length is bounded because a name that fills the field has no NUL.
            currentLanguage() = std::string(language.Name, strnlen(language.Name, sizeof language.Name));
            return OCR_SUCCESS;
        }
        return kFailed;
    });
}

int __cdecl OCRGetLanguageInfo(OCRLang* records, std::int32_t* count) {
    return guarded([&]() -> int {
        logCall(std::string("OCRGetLanguageInfo ") + (records ? "buffer" : "(null)"));
        // The count is required, the records are not: with null records the call only tells how
        // many there are, counted in records and not in bytes.
        if (!count || failing("languages")) return kFailed;
        const std::vector<OCRLang> languages = offeredLanguages();
        if (records) std::memcpy(records, languages.data(), languages.size() * sizeof(OCRLang));
        *count = static_cast<std::int32_t>(languages.size());
        return OCR_SUCCESS;
    });
}

}  // extern "C"

OMNIPAGE_ENTRIES(STANDIN_EXPORT_TYPE)
