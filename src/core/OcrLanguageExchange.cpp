// Start-up: the OCR languages the OmniPage engine of the scan-to-OCR button offers reach the
// data-control module in the panel's numbering. Without an engine path, an engine that
// cannot be loaded, or one offering no panel language, the module's list stays as it was.
#include <memory>
#include <new>

#include "core/FunctionMain.h"
#include "support/FixedText.h"
#include "support/Trace.h"

namespace {

// Hands the data-control module the languages an OCR engine offers, converted to OCRLANGTABLE
// records. The engine is asked twice for its list and the conversion is run twice, first for a
// count and then for the records. The finished table outlives the engine session and goes to
// SetOCRLangIDToDataCtl, which replaces the module's list.
constexpr ButtonID kScanToOcrButton = button::ScanToOcr;
constexpr std::int32_t kOmniPageAppId = 0;

// Value-initialised records, or null when memory runs out, which callers must test for.
template <class Record>
std::unique_ptr<Record[]> zeroedRecords(int count) {
    return std::unique_ptr<Record[]>(new (std::nothrow) Record[static_cast<std::size_t>(count)]());
}

}  // namespace

ResultCode FunctionMain::SetPPOCRLangTblToDataCtl(HWND window) {
    MethodTrace trace("FunctionMain::SetPPOCRLangTblToDataCtl");
    QDBtnItem item{};
    // Both entry points are needed: SetFunction picks the button whose item GetQDBtnItem then
    // fills. With either missing the item stays zeroed, its path is empty and the exchange ends
    // below.
    if (dataCtlEntries_.has(DataCtlFn::SetFunction) && dataCtlEntries_.has(DataCtlFn::GetQDBtnItem)) {
        dataCtl<DataCtlFn::SetFunction>()(kScanToOcrButton);
        dataCtl<DataCtlFn::GetQDBtnItem>()(&item);
    }
    const auto path = text::terminated(item.OCRAppFullPath0);
    FCTL_DETAIL("OmniPage Module-Path ==%s", path.data());
    if (!path[0]) return rc::Ok;

    ocrPaperPort_.Initialize(path.data(), window, 0);
    std::unique_ptr<OCRLang[]> engineRecords;
    std::unique_ptr<OCRLANGTABLE[]> panelRecords;
    int engineCount = 0;
    int panelCount = 0;
    // The null buffer asks for the number of records only.
    ocrPaperPort_.GetCurrPPOCRLangInfo(nullptr, engineCount);
    if (engineCount > 0) engineRecords = zeroedRecords<OCRLang>(engineCount);
    if (engineRecords) {
        FCTL_DETAIL("Malloc OmniPage Language-ID Table, sizeof( OCRLang) = %d, nIDPPCount=%d",
                    static_cast<int>(sizeof(OCRLang)), engineCount);
        // The second call may change engineCount, so the room really allocated is kept for the
        // check that follows.
        const int allocated = engineCount;
        ocrPaperPort_.GetCurrPPOCRLangInfo(engineRecords.get(), engineCount);
        // An engine that now reports more records than it was given room for is read no further.
        if (engineCount > allocated) engineCount = allocated;
        // Again a count only: the null target leaves panelCount as the size of the table to
        // allocate.
        if (engineCount > 0) ocrPaperPort_.ConvertPPLangIDtoQDLangID(nullptr, engineRecords.get(), panelCount, engineCount);
    }
    if (panelCount > 0) panelRecords = zeroedRecords<OCRLANGTABLE>(panelCount);
    if (panelRecords) {
        FCTL_DETAIL("Malloc QD3 Language-ID Table, sizeof( OCRLANGTABLE ) = %d, nIDQDCount=%d",
                    static_cast<int>(sizeof(OCRLANGTABLE)), panelCount);
        ocrPaperPort_.ConvertPPLangIDtoQDLangID(panelRecords.get(), engineRecords.get(), panelCount, engineCount);
    } else {
        // Reached for an engine without languages, a conversion that yields none and a failed
        // allocation alike.
        FCTL_ERROR("Get OmniPage Language-ID Failed");
    }
    // Runs on both paths above. The panel records are this function's own memory and can be sent
    // after the engine is closed.
    ocrPaperPort_.Uninitialize();
    if (panelRecords) SetOCRLangIDToDataCtl(panelRecords.get(), panelCount, kOmniPageAppId, kScanToOcrButton);
    return rc::Ok;
}

ResultCode FunctionMain::SetOCRLangIDToDataCtl(const OCRLANGTABLE* records, int count, std::int32_t ocrAppId,
                                               ButtonID buttonId) {
    MethodTrace trace("FunctionMain::SetOCRLangIDToDataCtl");
    FCTL_DETAIL("nIDCount=%d, nOCRAppID=%d, nBtnID=%d", count, ocrAppId, buttonId);
    // The old list must go before the new identifiers are added one by one.
    // SetFixOcrLangSSPossible follows once, after the last of them.
    callDataCtl<DataCtlFn::ClearOcrLangSSPossible>();
    if (ocrAppId == kOmniPageAppId) {
        FCTL_DETAIL("Setting-Target OCR Software is OmniPage.");
        for (int i = 0; i < count; ++i) {
            callDataCtl<DataCtlFn::SetOcrLangSSPossible>(records[i].LangID);
            FCTL_DETAIL("Setting QD3 OCR-Language is %s, Lang-ID=%08x.", text::terminated(records[i].Name).data(),
                        static_cast<unsigned>(records[i].LangID));
        }
        callDataCtl<DataCtlFn::SetFixOcrLangSSPossible>();
    }
    return rc::Ok;
}
