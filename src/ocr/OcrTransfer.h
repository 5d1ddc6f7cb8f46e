// The engine step of a scan to OCR: the engine the button names turns the scanned images
// into one document at the first destination path (the images are the caller's to delete
// or keep); then the document is opened in the button's text application.
#pragma once

#include <windows.h>

#include "model/ActionRecords.h"
#include "model/ResultCode.h"
#include "ocr/COCRPageManager.h"
#include "ocr/COCRPaperPort.h"

namespace ocr_step {

struct Engines {
    COCRPaperPort& omniPage;
    COCRPageManager& pageManager;
};

// imageList and destinationList are packed path lists of count entries; programs start in
// hostFolder, the host program's folder.
ResultCode TransferImageToOCR(HWND window, const char* imageList, const char* destinationList,
                              const TargetInfo& targetInfo, int count, Engines engines, const char* hostFolder);
// Runs the maker's OCR program on one image and waits until it ends.
ResultCode Scan_Kessa(HWND window, const char* destination, const char* image, const TargetInfo& targetInfo,
                      const char* hostFolder);
// Opens the document in targetInfo.TargetAppFullPath.
ResultCode LaunchOcrResult(HWND window, const char* document, const TargetInfo& targetInfo, const char* hostFolder);

}  // namespace ocr_step
