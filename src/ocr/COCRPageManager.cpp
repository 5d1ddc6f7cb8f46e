/*
 * Runs one recognition job through PageManager's OCR library and translates language and file-type
 * numbers into that library's own. PMOCRProcess forms the frame: it loads the library, binds its
 * entries, calls RunJob, then terminates and unloads. RunJob initialises, recognises and saves,
 * stopping at the first step that does not answer 1. The language functions work from a fixed
 * table without the library, and a caller must convert the language before the job, which passes
 * it on unchanged.
 */
#include "ocr/COCRPageManager.h"

#include <memory>
#include <new>

#include "model/FileTypeTable.h"
#include "model/PackedPaths.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/UniqueResource.h"

// A null output asks for the count alone, so a caller can size its buffer and call again to fill
// it. The incoming count is not read and does not limit what is written.
void COCRPageManager::GetCurrPMOCRLangInfo(OCRLANGTABLE* output, int& count) {
    MethodTrace trace("COCRPageManager::GetCurrPMOCRLangInfo");
    if (output) {
        for (int i = 0; i < ocr_lang::kRows; ++i) {
            const ocr_lang::LanguageRow& row = ocr_lang::kLanguageRows[static_cast<std::size_t>(i)];
            text::copyField(output[i].Name, row.name);
            output[i].LangID = row.pageManagerId;
            FCTL_DETAIL("Get PageManager OCR Lang-ID. PMLangID=%d, PMLangName=%s", output[i].LangID, output[i].Name);
        }
    }
    count = ocr_lang::kRows;
}

// Asks for the count, then for the rows, and searches that copy. A failed allocation gives the
// same ocr_lang::kNone as a language without a match, so the caller cannot tell them apart.
std::int32_t COCRPageManager::ConvertQDLangIDtoPMLangID(const std::int32_t& panelId) {
    MethodTrace trace("COCRPageManager::ConvertQDLangIDtoPMLangID");
    int count = 0;
    GetCurrPMOCRLangInfo(nullptr, count);
    if (count <= 0) return ocr_lang::kNone;
    FCTL_DETAIL("Get PageManager LanguageID Table");
    const std::unique_ptr<OCRLANGTABLE[]> rows(new (std::nothrow) OCRLANGTABLE[static_cast<std::size_t>(count)]());
    if (!rows) return ocr_lang::kNone;
    GetCurrPMOCRLangInfo(rows.get(), count);
    const std::int32_t result = ocr_lang::pageManagerIdOf(panelId, rows.get(), count);
    if (result != ocr_lang::kNone)
        FCTL_DETAIL("Transfered QD LanguageID(= %d ) to PageManager LanguageID(= %d )", panelId, result);
    return result;
}

std::int32_t COCRPageManager::GetPMFileTypeID(std::int32_t fileType) {
    switch (fileType) {
        case file_type::Text: return PMOCR_FORMAT_TEXT;
        case file_type::Html: return PMOCR_FORMAT_HTML;
        // RichText arrives here too, as does any type without a format of its own.
        default: return PMOCR_FORMAT_RTF;
    }
}

ResultCode COCRPageManager::PMOCRProcess(const TargetInfo& targetInfo, int imageCount, const char* imageList,
                                         const char* destinationList) {
    MethodTrace trace("COCRPageManager::PMOCRProcess");
    FCTL_DETAIL("nImageCount=%d", imageCount);
    // One entry more than there are images, all null at first, so the image list ends with a null
    // pointer: 3 images give 4 entries. A negative count is taken as 0, which still leaves room
    // for destinations[0].
    const std::size_t entries = static_cast<std::size_t>(imageCount > 0 ? imageCount : 0) + 1;
    const std::unique_ptr<const char*[]> images(new (std::nothrow) const char*[entries]());
    const std::unique_ptr<const char*[]> destinations(new (std::nothrow) const char*[entries]());
    if (!images || !destinations) return rc::OutOfMemory;
    const auto path = text::terminated(targetInfo.OCRAppFullPath);
    FCTL_DETAIL("LoadLibrary \"%s\".", path.data());
    win::UniqueModule module(LoadLibraryA(path.data()));
    if (!module) {
        FCTL_ERROR("LoadLibrary \"%s\" Failed", path.data());
        return rc::LibraryNotLoaded;
    }
    entries_.bindMissing(module.get());
    ResultCode result = rc::OcrLibraryEntryMissing;
    if (entries_.allRequiredBound()) {
        result = RunJob(targetInfo, imageCount, imageList, destinationList, images.get(), destinations.get());
        // Follows any result of RunJob, a failed initialisation included, and must come before the
        // module is released, because its code lies in that library.
        library<PageManagerFn::OCRTerm>()();
    } else {
        FCTL_ERROR("PageManager Function Load Failed");
    }
    module.reset();
    // The bound addresses point into the library just released and must not outlive it.
    entries_.clear();
    return result;
}

ResultCode COCRPageManager::RunJob(const TargetInfo& targetInfo, int imageCount, const char* imageList,
                                   const char* destinationList, const char** images, const char** destinations) {
    FCTL_DETAIL("Init PageManager OCR-Function.");
    if (library<PageManagerFn::OCRInit>()() != 1) {
        FCTL_ERROR("m_fOCRInitFunc Failed");
        return rc::OcrInitFailed;
    }
    const std::int32_t format = GetPMFileTypeID(targetInfo.FileType);
    FCTL_DETAIL("PageManager OCR File-TypeID = %d.", format);
    const char* image = imageList;
    // The pointers lead into imageList itself, so that buffer must stay unchanged until
    // recognition is over, and imageCount must not exceed the paths packed in it. The step after
    // the last path yields a pointer that is not read.
    for (int i = 0; i < imageCount; ++i, image = NextPackedPath(image)) images[i] = image;
    FCTL_DETAIL("Transfer Image.");
    if (library<PageManagerFn::OCRRecognize>()(images, 0, targetInfo.OCRLangID) != 1) {
        FCTL_ERROR("m_fOCRRecognizeFunc Failed");
        return rc::OcrRecognizeFailed;
    }
    // Only the first path of the list is handed over, however many images there are.
    destinations[0] = destinationList;
    FCTL_DETAIL("Save OCR Result.");
    if (library<PageManagerFn::OCRSave>()(destinations, format, 1, 1) != 1) {
        FCTL_ERROR("m_fOCRSaveFunc Failed");
        return rc::OcrSaveFailed;
    }
    return rc::Ok;
}
