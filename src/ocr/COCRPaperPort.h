// Adapter of the OmniPage OCR engine: loads its DLL, binds its entry points, sets its
// language, matches the result formats and runs one job, feeding the scanned BMPs through
// the two callbacks the engine pulls them with.
#pragma once

#include <windows.h>

#include <OmniPageOcr.h>

#include <array>
#include <cstdint>

#include "model/ActionRecords.h"
#include "model/FileTypeTable.h"
#include "model/ResultCode.h"
#include "ocr/OcrLanguages.h"
#include "support/ModuleBinding.h"
#include "support/UniqueResource.h"

FCTL_MODULE_BINDING(OmniPage, OMNIPAGE_ENTRIES);
static_assert(kOmniPageNames.size() == 11);

class COCRPaperPort {
public:
    COCRPaperPort() = default;
    virtual ~COCRPaperPort();
    COCRPaperPort(const COCRPaperPort&) = delete;
    COCRPaperPort& operator=(const COCRPaperPort&) = delete;

    // A failed initialisation is undone by Uninitialize, not here.
    ResultCode Initialize(const char* dllPath, HWND window, int imageCount);
    ResultCode Uninitialize();
    ResultCode SetCurrPPOCRLang(std::int32_t langId);
    // imageList and destinationList are packed path lists; only targetInfo.FileType is read.
    ResultCode Execute(HWND window, const char* imageList, const char* destinationList, const TargetInfo& targetInfo);
    ResultCode MatchOutputFormats(FileTypeRows& table);
    static bool IsSameOutputFormat(const char* engineName, const char* panelName);

    // The engine's callbacks; job is the adapter.
    static int __cdecl GetImageInfo(void* job, std::int32_t* xResolution, std::int32_t* yResolution,
                                    std::int32_t* width, std::int32_t* height, void*, void*, void*) noexcept;
    static int __cdecl GetImageData(void* job, void*, void*, void*, HGLOBAL* image) noexcept;
    // Leaves the outputs as they are when the file cannot be read.
    static void ReadBitmapHeader(const char* path, std::int32_t* xResolution, std::int32_t* yResolution,
                                 std::int32_t* width, std::int32_t* height);

    // Always 0; count is set only when the engine answered.
    ResultCode GetCurrPPOCRLangInfo(OCRLang* records, int& count);
    void ConvertPPLangIDtoQDLangID(OCRLANGTABLE* output, const OCRLang* records, int& outputCount,
                                   const int& recordCount);
    // The engine's identifier of a panel language, or -1.
    std::int32_t ConvertQDLangIDtoPPLangID(const std::int32_t& panelId);

private:
    ResultCode LoadEngine(const char* dllPath, HWND window);
    // Uninitialize without its trace lines.
    void Release();

    template <OmniPageFn F>
    typename OmniPagePfn<F>::type engine() const {
        return entries_.get<typename OmniPagePfn<F>::type>(F);
    }

    win::UniqueModule library_;
    int initValue_ = 0;
    int available_ = 0;
    const char* currentImage_ = nullptr;
    int imageCount_ = 0;
    int imageCounter_ = 0;
    // The images the data callback may still read, so it never walks past the list.
    int imagesLeft_ = 0;
    OmniPageEntries entries_{kOmniPageNames, kOmniPageRequired};
};
