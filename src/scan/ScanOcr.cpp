// Scan to OCR: the destination of the document, the engine step, and the text application.
#include "scan/ScanTo.h"

#include "files/FileCtrl.h"
#include "ocr/OcrTransfer.h"

ResultCode ScanTo::ScanToOCRProcess(HWND window, const ScanFileInfo&, const TargetInfo& targetInfo, int count,
                                    const char* scannedList) {
    const auto destinations = NewPathList(count);
    if (!destinations) return rc::OutOfMemory;
    // Only the first path is used; a list that could not be built leaves it empty and the
    // engine reports what it makes of that.
    FileCtrl::MakeTargetFilePathList(destinations.get(), targetInfo, count);
    char hostFolder[kPathLen];
    FileCtrl::GetModuleFolder(hostFolder);
    const ResultCode result = ocr_step::TransferImageToOCR(window, scannedList, destinations.get(), targetInfo, count,
                                                           {ocrPaperPort_, ocrPageManager_}, hostFolder);
    // The pages go only with a document made of them.
    FileCtrl::SettlePages(scannedList, count, result == rc::Ok);
    // The document is the engine's, empty or not; the other reserved names it never used.
    if (targetInfo.SaveAs == 0) {
        if (result == rc::Ok)
            FileCtrl::RemoveUnwritten(NextPackedPath(destinations.get()), count - 1);
        else
            FileCtrl::RemoveUnwritten(destinations.get(), count);
    }
    if (result != rc::Ok) return result;
    return ocr_step::LaunchOcrResult(window, destinations.get(), targetInfo, hostFolder);
}
