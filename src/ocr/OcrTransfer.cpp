/*
 * Turns scanned images into a document with the engine that OCRAppID selects, and opens the result
 * in a text application. TransferImageToOCR hands the job to one of three runners, each returning
 * a ResultCode. The OmniPage runner brackets its work with Initialize and Uninitialize, the Kessa
 * runner starts a separate program and waits for it, and the PageManager runner passes on settings
 * in PageManager's language numbering. LaunchOcrResult is not called from here: it is the caller's
 * next step once the document exists.
 */
#include "ocr/OcrTransfer.h"


#include <KessaOcr.h>

#include <cstdio>

#include "model/PackedPaths.h"
#include "shell/ShellLaunch.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/UniqueResource.h"
#include "support/WaitCursor.h"

namespace ocr_step {

namespace {

namespace app {
constexpr std::int32_t OmniPage = 0;
constexpr std::int32_t KessaOcr = 1;
constexpr std::int32_t PageManager = 2;
}  // namespace app

constexpr std::size_t kKessaParametersLen = 1050;
// A failure is the caller's to report, in its result; the shell shows nothing of its own.
constexpr ULONG kNoUi = SEE_MASK_FLAG_NO_UI;

ResultCode runOmniPage(HWND window, const char* imageList, const char* destinationList, const TargetInfo& targetInfo,
                       int count, COCRPaperPort& omniPage) {
    FCTL_DETAIL("Target OCR-Application is PaperPort");
    FCTL_DETAIL("OmniPage Initialize.");
    const auto path = text::terminated(targetInfo.OCRAppFullPath);
    if (!path[0]) return rc::OcrEngineMissing;
    if (omniPage.Initialize(path.data(), window, count) != rc::Ok) {
        // The engine stays unused; only its library is let go.
        omniPage.Uninitialize();
        return rc::OcrEngineMissing;
    }
    FCTL_DETAIL("Convert QD-LangID( = %d ) to OmniPage-LangID.", targetInfo.OCRLangID);
    const std::int32_t language = omniPage.ConvertQDLangIDtoPPLangID(targetInfo.OCRLangID);
    FCTL_DETAIL("OmniPage-LangID = %d.", language);
    FCTL_DETAIL("Set OmniPage-LangID to OmniPage.");
    // A negative number means there is no language to set, and the call is left out.
    if (language >= 0) omniPage.SetCurrPPOCRLang(language);
    FCTL_DETAIL("Transfer OCR-Image to OmniPage.");
    // The result is held so that the engine is uninitialized after a failed run too.
    const ResultCode result = omniPage.Execute(window, imageList, destinationList, targetInfo);
    if (result != rc::Ok) FCTL_ERROR("OmniPage OCR failed.");
    omniPage.Uninitialize();
    return result;
}

ResultCode runKessaOcr(HWND window, const char* imageList, const char* destinationList, const TargetInfo& targetInfo,
                       int count, const char* hostFolder) {
    FCTL_DETAIL("Target OCR-Application is Kessa OCR");
    // With no images there is nothing to do, which counts as success even when the program is not
    // installed.
    if (count < 1) return rc::Ok;
    ResultCode result;
    if (!targetInfo.OCRAppFullPath[0]) {
        FCTL_ERROR("Kessa OCR not installed.");
        result = rc::OcrEngineMissing;
    } else {
        // The program takes one image: the first, into the first destination.
        result = Scan_Kessa(window, destinationList, imageList, targetInfo, hostFolder);
        if (result != rc::Ok) FCTL_ERROR("Kessa OCR failed.");
    }
    return result;
}

ResultCode runPageManager(const char* imageList, const char* destinationList, const TargetInfo& targetInfo, int count,
                          COCRPageManager& pageManager) {
    FCTL_DETAIL("Target OCR-Application is PageManager");
    // The copy carries PageManager's language number; the caller's targetInfo keeps the panel's.
    TargetInfo pageManagerInfo = targetInfo;
    pageManagerInfo.OCRLangID = pageManager.ConvertQDLangIDtoPMLangID(targetInfo.OCRLangID);
    const ResultCode result = pageManager.PMOCRProcess(pageManagerInfo, count, imageList, destinationList);
    if (result != rc::Ok) FCTL_ERROR("NewSoft OCR failed.");
    return result;
}

}  // namespace

ResultCode TransferImageToOCR(HWND window, const char* imageList, const char* destinationList,
                              const TargetInfo& targetInfo, int count, Engines engines, const char* hostFolder) {
    WaitCursor busy;
    MethodTrace trace("ScanTo::TransferImageToOCR");
    switch (targetInfo.OCRAppID) {
        case app::OmniPage:
            return runOmniPage(window, imageList, destinationList, targetInfo, count, engines.omniPage);
        case app::KessaOcr: return runKessaOcr(window, imageList, destinationList, targetInfo, count, hostFolder);
        case app::PageManager: return runPageManager(imageList, destinationList, targetInfo, count, engines.pageManager);
        default: break;
    }
    FCTL_ERROR("OCR Application Unknown");
    return rc::OcrAppUnknown;
}

ResultCode Scan_Kessa(HWND window, const char* destination, const char* image, const TargetInfo& targetInfo,
                      const char* hostFolder) {
    WaitCursor busy;
    MethodTrace trace("ScanTo::Scan_Kessa");
    char parameters[kKessaParametersLen];
    // The image goes before the destination here, the reverse of this function's own parameters.
    // Each path is read up to its NUL, so the head of a packed list stands for its first entry.
    std::snprintf(parameters, sizeof parameters, KESSAOCR_PARAMETERS, image, destination);
    FCTL_DETAIL("Transfer Image to Kessa OCR");
    const auto program = text::terminated(targetInfo.OCRAppFullPath);
    shell::Started started;
    // SEE_MASK_NOCLOSEPROCESS asks the shell for the process handle that the wait below needs.
    if (program[0])
        started = shell::start(window, program.data(), parameters, hostFolder, SW_HIDE, kNoUi | SEE_MASK_NOCLOSEPROCESS);
    if (!started.ok) {
        FCTL_ERROR("Kessa OCR failed.");
        return rc::OcrProgramNotStarted;
    }
    // The document is complete only when the program has ended.
    if (started.process) WaitForSingleObject(started.process.get(), INFINITE);
    return rc::Ok;
}

ResultCode LaunchOcrResult(HWND window, const char* document, const TargetInfo& targetInfo, const char* hostFolder) {
    FCTL_DETAIL("Launch OCR Result");
    // The two extra bytes are for the quotes, which keep a path with spaces together as one
    // argument.
    char parameters[kPathLen + 2];
    std::snprintf(parameters, sizeof parameters, "\"%s\"", document);
    const auto program = text::terminated(targetInfo.TargetAppFullPath);
    // Given no file, the shell would open the working folder instead.
    if (!program[0]) return rc::ViewerLaunchFailed;
    // No process handle is asked for and nothing waits, so rc::Ok says that the application was
    // started, not that it could read the document.
    return shell::start(window, program.data(), parameters, hostFolder, SW_SHOWNORMAL, kNoUi).ok
               ? rc::Ok
               : rc::ViewerLaunchFailed;
}

}  // namespace ocr_step
