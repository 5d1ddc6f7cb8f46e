// Adapter of PageManager's OCR library: its language numbering, and one job that loads the
// library, recognises the scanned images and saves the text into the destination.
#pragma once

#include <windows.h>

#include <PageManagerOcr.h>

#include <array>
#include <cstdint>

#include "model/ActionRecords.h"
#include "model/ResultCode.h"
#include "ocr/OcrLanguages.h"
#include "support/ModuleBinding.h"

FCTL_MODULE_BINDING(PageManager, PAGEMANAGER_ENTRIES);
static_assert(kPageManagerNames.size() == 4);

class COCRPageManager {
public:
    COCRPageManager() = default;
    virtual ~COCRPageManager() = default;
    COCRPageManager(const COCRPageManager&) = delete;
    COCRPageManager& operator=(const COCRPageManager&) = delete;

    // output, when given, has room for all 17 rows.
    void GetCurrPMOCRLangInfo(OCRLANGTABLE* output, int& count);
    // PageManager's identifier of a panel language, or -1.
    std::int32_t ConvertQDLangIDtoPMLangID(const std::int32_t& panelId);
    // targetInfo.OCRLangID already holds PageManager's identifier.
    ResultCode PMOCRProcess(const TargetInfo& targetInfo, int imageCount, const char* imageList,
                            const char* destinationList);
    static std::int32_t GetPMFileTypeID(std::int32_t fileType);

private:
    ResultCode RunJob(const TargetInfo& targetInfo, int imageCount, const char* imageList, const char* destinationList,
                      const char** images, const char** destinations);

    template <PageManagerFn F>
    typename PageManagerPfn<F>::type library() const {
        return entries_.get<typename PageManagerPfn<F>::type>(F);
    }

    // Bound only during PMOCRProcess.
    PageManagerEntries entries_{kPageManagerNames, kPageManagerRequired};
};
