// Loading the engine, its language, and its release.
#include "ocr/COCRPaperPort.h"

#include <memory>
#include <new>

#include "support/FixedText.h"
#include "support/Trace.h"

// The library may be going away: nothing is traced, as the trace log waits for its lock.
COCRPaperPort::~COCRPaperPort() { Release(); }

// The image counters are set even when loading failed, and an imageCount of 0 or less leaves the
// earlier ones in place.
ResultCode COCRPaperPort::Initialize(const char* dllPath, HWND window, int imageCount) {
    MethodTrace trace("COCRPaperPort::Initialize");
    FCTL_DETAIL("OmniPage-DLL=%s, nImageCount=%d", dllPath, imageCount);
    currentImage_ = nullptr;
    const ResultCode result = LoadEngine(dllPath, window);
    if (imageCount > 0) {
        imageCount_ = imageCount;
        imageCounter_ = 1;
    }
    return result;
}

// Loads, binds, checks availability and initialises, returning at the first failure with the
// earlier steps left standing. Release later tells from available_ and library_ what has to be
// undone.
ResultCode COCRPaperPort::LoadEngine(const char* dllPath, HWND window) {
    entries_.clear();
    library_.reset(LoadLibraryA(dllPath));
    if (!library_) {
        FCTL_ERROR("LoadLibrary failed.\"%s\"", dllPath);
        return rc::LibraryNotLoaded;
    }
    entries_.bindMissing(library_.get());
    if (!entries_.allRequiredBound()) {
        FCTL_ERROR("LoadLibrary Functions failed.");
        return rc::LibraryEntryMissing;
    }
    if (engine<OmniPageFn::OCRIsAvailable>()() != 1) {
        FCTL_ERROR("LoadLibrary Functions failed.");
        return rc::OcrEngineUnavailable;
    }
    // Set before initialising is tried, so after a failed OCRInitialize Release still calls
    // OCRUninitialize, with the value that came back.
    available_ = 1;
    FCTL_DETAIL("OmniPage is Available.");
    initValue_ = engine<OmniPageFn::OCRInitialize>()(window, "", "");
    if (initValue_ != 1) {
        FCTL_ERROR("OmniPage Initializing failed.");
        return rc::OcrEngineUnavailable;
    }
    return rc::Ok;
}

ResultCode COCRPaperPort::Uninitialize() {
    MethodTrace trace("COCRPaperPort::Uninitialize");
    Release();
    return rc::Ok;
}

// The engine must be shut down while its DLL is loaded; only then is the library freed and its
// addresses dropped. Both parts clear their own condition, so the destructor running after
// Uninitialize repeats nothing.
void COCRPaperPort::Release() {
    if (entries_.has(OmniPageFn::OCRUninitialize) && available_ == 1) {
        engine<OmniPageFn::OCRUninitialize>()(initValue_);
        available_ = 0;
    }
    if (library_) {
        library_.reset();
        entries_.clear();
    }
}

// Failures are traced but the result is Ok in each case, so a caller cannot learn from it that the
// language was not set. A negative identifier, such as the -1 of a failed conversion, is stopped
// before the engine.
ResultCode COCRPaperPort::SetCurrPPOCRLang(std::int32_t langId) {
    MethodTrace trace("COCRPaperPort::SetCurrPPOCRLang");
    if (!entries_.has(OmniPageFn::OCRSetCurrentLanguage)) {
        FCTL_ERROR("m_fpSetCurrentLanguage = NULL");
    } else if (langId < 0) {
        FCTL_ERROR("OCR Language ID is invalidate number");
    } else {
        FCTL_DETAIL("Setting OCR Language ID=%d.", langId);
        if (engine<OmniPageFn::OCRSetCurrentLanguage>()(langId) != OCR_SUCCESS)
            FCTL_ERROR("m_fpSetCurrentLanguage Failed");
    }
    return rc::Ok;
}

// Null records ask for the count alone. Since Ok is returned on failure too, a caller should set
// count to 0 beforehand to recognise a missing answer.
ResultCode COCRPaperPort::GetCurrPPOCRLangInfo(OCRLang* records, int& count) {
    MethodTrace trace("COCRPaperPort::GetCurrPPOCRLangInfo");
    if (!entries_.has(OmniPageFn::OCRGetLanguageInfo)) {
        FCTL_ERROR("m_fpGetLanguageInfo = NULL");
        return rc::Ok;
    }
    // A local count keeps whatever a failing engine call may write away from the caller's
    // variable.
    std::int32_t engineCount = 0;
    if (engine<OmniPageFn::OCRGetLanguageInfo>()(records, &engineCount) != OCR_SUCCESS) {
        FCTL_ERROR("Get OmniPage Language-ID Failed");
        return rc::Ok;
    }
    count = engineCount;
    FCTL_DETAIL("Get OmniPage Lang-ID Table succeed. Table-BufferSize=%d", count);
    return rc::Ok;
}

// With a null output this only counts the matches, so a first pass can size the buffer for a
// second. The buffer must hold them all, as no limit is passed in.
void COCRPaperPort::ConvertPPLangIDtoQDLangID(OCRLANGTABLE* output, const OCRLang* records, int& outputCount,
                                              const int& recordCount) {
    MethodTrace trace("COCRPaperPort::ConvertPPLangIDtoQDLangID");
    outputCount = 0;
    ocr_lang::forEachOffered(records, recordCount, [&](const ocr_lang::LanguageRow& row, const OCRLang& record) {
        if (output) {
            OCRLANGTABLE& entry = output[outputCount];
            entry.LangID = row.panelId;
            text::copyField(entry.Name, row.name);
            FCTL_DETAIL("Converted Lang-ID, QDLangID=%d, QDLangName=%s, PPLangID=%d, PPLangName=%s.", row.panelId,
                        entry.Name, record.LangID, text::terminated(record.Name).data());
        }
        // Raised in both modes and after the entry is written, so it serves as the index of the
        // next free entry and ends as the total.
        ++outputCount;
    });
}

std::int32_t COCRPaperPort::ConvertQDLangIDtoPPLangID(const std::int32_t& panelId) {
    MethodTrace trace("COCRPaperPort::ConvertQDLangIDtoPPLangID");
    int count = 0;
    GetCurrPPOCRLangInfo(nullptr, count);
    if (count <= 0) return ocr_lang::kNone;
    FCTL_DETAIL("Get PaperPort LangID Table");
    // Kept apart because the second query overwrites count, while the buffer keeps this size.
    const int allocated = count;
    const std::unique_ptr<OCRLang[]> records(new (std::nothrow) OCRLang[static_cast<std::size_t>(allocated)]());
    if (!records) return ocr_lang::kNone;
    // Without this reset a failed second query would leave the first count standing, and zeroed
    // records would be searched as if the engine had filled them.
    count = 0;
    GetCurrPPOCRLangInfo(records.get(), count);
    if (count <= 0) return ocr_lang::kNone;
    // The second answer may differ from the first, so the search keeps to the smaller number: with
    // 10 records allocated and 12 reported, it covers 10.
    const OCRLang* record = ocr_lang::engineRecordOf(panelId, records.get(), count < allocated ? count : allocated);
    if (!record) return ocr_lang::kNone;
    FCTL_DETAIL("Converted Lang-ID, QDLangID=%d, QDLangName=%s, PPLangID=%d, PPLangName=%s.", panelId,
                ocr_lang::panelRowOf(panelId)->name.data(), record->LangID, text::terminated(record->Name).data());
    // The identifier is copied out before records frees the memory that record points into.
    return record->LangID;
}
