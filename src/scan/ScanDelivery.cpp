// Scan to file and scan to image: destination names, conversion, and the hand-over to the
// folder or the viewer application.
#include "scan/ScanTo.h"


#include <cstdio>
#include <cstring>
#include <string_view>

#include "files/FileCtrl.h"
#include "model/PackedPaths.h"
#include "model/ViewerApps.h"
#include "shell/PaperPortApp.h"
#include "shell/ShellLaunch.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/WaitCursor.h"

namespace {

// Each value selects a route in TransferImageToApp: PaperPort and PageManager have a branch each,
// while Browser and Other share one loop and differ only in whether the folder or the file is
// passed on.
enum class Viewer { PaperPort, PageManager, Browser, Other };

// The identifiers listed here are consulted only when viewer::kindOf answers Other, so an
// application it recognises keeps that answer.
Viewer viewerOf(std::int32_t appId) {
    switch (viewer::kindOf(appId)) {
        case viewer::Kind::PaperPort: return Viewer::PaperPort;
        case viewer::Kind::PageManager: return Viewer::PageManager;
        case viewer::Kind::Other: break;
    }
    // The browsers' identifiers.
    return appId == 0x06 || appId == 0x07 || appId == 0x38 ? Viewer::Browser : Viewer::Other;
}

// ScanToFileProcess folds these three into OutputNotWritten. A PDF that could not be opened is not
// among them and reaches the caller under its own code.
bool isImagingFailure(ResultCode result) {
    return result == rc::ImagingWriteFailed || result == rc::ImagingOpenFailed || result == rc::ImagingFailed;
}

bool shellOpen(HWND window, const char* program, const char* parameters) {
    FCTL_DETAIL("View File \"%s\".", parameters);
    return shell::open(window, program, parameters, nullptr, SW_SHOW);
}

}  // namespace

// destinations must have room for count packed paths and is filled here, so the caller can go on
// to use the names. A failed naming step skips the conversion, but the clean-up runs whatever the
// result, and only when SaveAs is 0.
ResultCode ScanTo::ConvertToDestinations(HWND window, const char* scannedList, char* destinations,
                                         ScanFileInfo& info, const TargetInfo& targetInfo, int count) {
    ResultCode result = FileCtrl::MakeTargetFilePathList(destinations, targetInfo, count);
    if (result == rc::Ok) result = ConvertFile(window, scannedList, destinations, info, targetInfo, count);
    // Names reserved for pages never written, or beyond the one file of a document.
    if (targetInfo.SaveAs == 0) FileCtrl::RemoveUnwritten(destinations, count);
    return result;
}

// A count of zero or less succeeds with nothing done. The folder is opened only after a complete
// success with PopFolder set to 1. If it cannot be opened, that becomes the result although the
// files are already written.
ResultCode ScanTo::ScanToFileProcess(HWND window, ScanFileInfo& info, const TargetInfo& targetInfo, int count,
                                     const char* scannedList) {
    if (count <= 0) return rc::Ok;
    const auto destinations = NewPathList(count);
    if (!destinations) return rc::OutOfMemory;
    ResultCode result = ConvertToDestinations(window, scannedList, destinations.get(), info, targetInfo, count);
    // A page whose scanned name was refused comes back as ImagingOpenFailed, for example, and
    // leaves here as OutputNotWritten.
    if (isImagingFailure(result)) result = rc::OutputNotWritten;
    if (result == rc::Ok && targetInfo.PopFolder == 1) {
        FCTL_DETAIL("Launch folder");
        result = FileCtrl::ExecuteOpenFolder(window, targetInfo.FinalFolderPath);
        // Both outcomes are written at the error level.
        if (result == rc::Ok)
            FCTL_ERROR("Show Folder success.");
        else
            FCTL_ERROR("Show Folder failed.");
    }
    return result;
}

// Takes the same route as ScanToFileProcess up to the conversion, then hands the files to the
// viewer. Imaging codes are not folded here: ImagingWriteFailed is returned as it is, and only
// OutputNotWritten becomes ScanNotDelivered.
ResultCode ScanTo::ScanToImageProcess(HWND window, ScanFileInfo& info, const TargetInfo& targetInfo, int count,
                                      const char* scannedList) {
    if (count <= 0) return rc::Ok;
    const auto destinations = NewPathList(count);
    if (!destinations) return rc::OutOfMemory;
    ResultCode result = ConvertToDestinations(window, scannedList, destinations.get(), info, targetInfo, count);
    if (result == rc::Ok) result = TransferImageToApp(window, destinations.get(), info, targetInfo, count);
    return result == rc::OutputNotWritten ? rc::ScanNotDelivered : result;
}

// The first failed launch ends a loop: if the second of three files fails, the first has been
// handed over and the third is not tried. The files themselves stay in place either way.
ResultCode ScanTo::TransferImageToApp(HWND window, const char* destinationList, const ScanFileInfo& info,
                                      const TargetInfo& targetInfo, int count) {
    WaitCursor busy;
    MethodTrace trace("ScanTo::TransferImageToApp");
    // A multi-page document fills only the first destination, so five pages in one file give one
    // hand-over and five single pages give five.
    const int files = info.nMultiPageType == 1 ? 1 : count;
    const Viewer viewer = viewerOf(targetInfo.TargetAppID);
    ResultCode result = rc::Ok;
    // A path takes at most kPathLen - 1 characters; two quotes and the terminator bring that to
    // kPathLen + 2.
    char parameters[kPathLen + 2];
    if (viewer == Viewer::PaperPort) {
        FCTL_DETAIL("Target-Application is PaperPort.");
        // PaperPort gets the folder with a backslash, in a copy of its own.
        char folder[kPathLen];
        // LaunchPaperPort changes this array in place, while targetInfo is const. One copy serves
        // the whole loop, so later files see the folder as the first call left it.
        std::memcpy(folder, targetInfo.FinalFolderPath, sizeof folder);
        const char* file = destinationList;
        for (int i = 0; i < files && result == rc::Ok; ++i, file = NextPackedPath(file)) {
            FCTL_DETAIL("View Folder \"%s\".", folder);
            if (LaunchPaperPort(folder, file) != rc::Ok) {
                FCTL_ERROR("QD can't open PaperPort.");
                result = rc::ViewerLaunchFailed;
            }
        }
        return result;
    }
    if (viewer == Viewer::PageManager) {
        FCTL_DETAIL("Target-Application is PageManager.");
        // PageManager is started once, with the first path of the list.
        std::snprintf(parameters, sizeof parameters, "\"%s\"", destinationList);
        if (!shellOpen(window, targetInfo.TargetAppFullPath, parameters)) {
            FCTL_ERROR("QD can't open PageManager.");
            result = rc::ViewerLaunchFailed;
        }
        return result;
    }
    FCTL_DETAIL("Target-Application is \"%s\".", targetInfo.TargetAppFullPath);
    const std::string_view extension = text::fieldText(targetInfo.Extern, sizeof targetInfo.Extern);
    // The extension belongs to the target, not to a single file, so one decision holds for the
    // loop: a browser gets the folder for .tif and the file itself for .jpg.
    const bool showFolder = viewer == Viewer::Browser && scan_file::isFolderShownByBrowser(extension);
    const char* file = destinationList;
    for (int i = 0; i < files && result == rc::Ok; ++i, file = NextPackedPath(file)) {
        if (showFolder) {
            std::snprintf(parameters, sizeof parameters, "%s", targetInfo.FinalFolderPath);
            FCTL_DETAIL("Open File with InternetExplorer.");
        } else {
            // The quotes keep a path with spaces together as one argument.
            std::snprintf(parameters, sizeof parameters, "\"%s\"", file);
        }
        if (!shellOpen(window, targetInfo.TargetAppFullPath, parameters)) {
            FCTL_ERROR("QD can't open Application.");
            result = rc::ViewerLaunchFailed;
        }
    }
    return result;
}

// Only the connection and the opening of the desktop decide the result. Waiting for the file and
// selecting it are not checked, so the launch still counts as done if the file does not end up
// selected.
ResultCode ScanTo::LaunchPaperPort(char (&folder)[kPathLen], const char* file) {
    PaperPortApp paperPort;
    // Without OLE or without the application the scan is not shown: the caller reports it.
    if (FAILED(paperPort.Connect())) {
        FCTL_ERROR("PaperPort cannot be reached: %s", paperPort.whyNotConnected());
        return rc::ViewerLaunchFailed;
    }
    FileCtrl::AddBackslash(folder);
    // Starts as false, so the launch counts as failed unless OpenDesktop reports otherwise.
    bool shown = false;
    paperPort.OpenDesktop(folder, shown);
    if (!shown) {
        FCTL_ERROR("QD can't executes PP's func OpenDesktop.");
        return rc::ViewerLaunchFailed;
    }
    DebugCallTrace(TraceLevel::Trace, "QD executes PP's func OpenDesktop.");
    // A null or empty path leaves the desktop open on the folder with nothing selected.
    if (file && *file) {
        paperPort.WaitUntilFileTaken(file);
        paperPort.SelectFile(file);
        paperPort.ShowSelection();
        paperPort.Finish();
    }
    return rc::Ok;
}
