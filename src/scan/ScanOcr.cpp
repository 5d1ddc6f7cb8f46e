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
    if (targetInfo.SaveAs == 0) FileCtrl::RemoveUnwritten(destinations.get(), count);
    if (result != rc::Ok) return result;
    return ocr_step::LaunchOcrResult(window, destinations.get(), targetInfo, hostFolder);
}
