// The three card buttons: open the card, copy it and optionally show the folder, copy it and
// show the folder in the image application.
#include <windows.h>

#include <cstdio>

#include "card/Cardloft.h"
#include "files/FileCtrl.h"
#include "model/ViewerApps.h"
#include "shell/PaperPortApp.h"
#include "shell/ShellLaunch.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/WaitCursor.h"

using text::terminated;

namespace {

// Carries a card button from finding the drive to showing the result. OpenCLT and CopyCLTto each
// have GetCLTDrive fill the path in their own copy of the record, and neither opens nor copies
// anything when that fails. After the copy, CopyCLTto opens the destination folder, hands over to
// ViewCopiedFolder or simply returns the copy's result.
constexpr char kTreeParameter[] = "-tree";

}  // namespace

ResultCode Cardloft::OpenCLT(HWND window, const CLTInfo& record) {
    MethodTrace trace("Cardloft::OpenCLT");
    CLTInfo info = record;  // the drive path is found into this copy
    if (ResultCode result = GetCLTDrive(info); result != rc::Ok) return result;
    const auto drive = terminated(info.DrivePath);
    // A card reader can keep its drive letter while empty, so a drive that was found must still
    // answer for its volume.
    if (!GetVolumeInformationA(drive.data(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0)) {
        FCTL_ERROR("Media Card is not inserted.");
        return rc::NoCardInSlot;
    }
    FCTL_DETAIL("Open CLT Folder.");
    // The window takes no mouse or keyboard input while the folder is opened. The result is held
    // in a variable so that the window is enabled again after a failure too.
    EnableWindow(window, FALSE);
    const ResultCode result = FileCtrl::ExecuteOpenFolder(window, drive.data());
    EnableWindow(window, TRUE);
    return result;
}

ResultCode Cardloft::CopyCLTto(HWND window, const CLTInfo& record) {
    MethodTrace trace("Cardloft::CopyCLTto");
    CLTInfo info = record;  // the drive path is found into this copy
    ResultCode result = GetCLTDrive(info);
    if (result == rc::Ok) result = CopyCLTtoFolder(window, info);
    // OpenDestFolder goes before ViewAfterCopy: with both set, the folder is opened and no viewer
    // is started.
    if (info.OpenDestFolder) {
        if (result != rc::Ok) return result;
        char folder[kPathLen];
        text::copyTerminated(folder, sizeof folder, terminated(info.DestinationFolder).data());
        FCTL_DETAIL("Open Folder\"%s\".", folder);
        FileCtrl::AddBackslash(folder);
        return FileCtrl::ExecuteOpenFolder(window, folder);
    }
    if (!info.ViewAfterCopy) return result;
    // For the viewing button these two destination failures become one code; others, such as
    // rc::CopyFolderNotMade, pass through unchanged.
    if (result == rc::CopyFolderRefused || result == rc::CopyFolderNotWritable) return rc::ViewFolderUnusable;
    return result == rc::Ok ? ViewCopiedFolder(window, info) : result;
}

ResultCode Cardloft::ViewCopiedFolder(HWND window, const CLTInfo& info) {
    FCTL_DETAIL("View Copy File with Application.");
    WaitCursor cursor;
    const auto destination = terminated(info.DestinationFolder);
    if (viewer::kindOf(info.ViewerAppID) == viewer::Kind::PaperPort) {
        FCTL_DETAIL("View Copy File with PaperPort.");
        const ResultCode result = LaunchPaperPort(destination.data());
        if (result != rc::Ok) FCTL_ERROR("Open PaperPort Failed.");
        return result;
    }
    FCTL_DETAIL("View Copy File with PageManager.");
    char folder[kPathLen];
    text::copyTerminated(folder, sizeof folder, destination.data());
    FileCtrl::AddBackslash(folder);
    // Room for the switch without its NUL plus a full folder buffer with its own, so the two
    // joined are not cut.
    char parameters[sizeof kTreeParameter - 1 + kPathLen];
    std::snprintf(parameters, sizeof parameters, "%s%s", kTreeParameter, folder);
    if (shell::open(window, terminated(info.ViewerAppPath).data(), parameters, nullptr, SW_SHOWNORMAL)) return rc::Ok;
    FCTL_ERROR("Open PageManager Failed.");
    return rc::NoCardViewer;
}

ResultCode Cardloft::LaunchPaperPort(const char* folder) {
    PaperPortApp paperPort;
    if (FAILED(paperPort.Connect())) {
        switch (paperPort.failedStep()) {
            case PaperPortApp::Step::OleInitialize:
                FCTL_ERROR("Launch PaperPort \"OleInitialize\" Failed.");
                return rc::ViewerLaunchFailed;
            case PaperPortApp::Step::ClassFromString:
                FCTL_ERROR("Launch PaperPort \"CLSIDFromString Function\" Failed.");
                return rc::NoCardViewer;
            default:
                FCTL_ERROR("Launch PaperPort \"CoCreateInstance Function\" Failed.");
                return rc::NoCardViewer;
        }
    }
    bool shown = false;
    paperPort.OpenDesktop(folder, shown);
    // Runs before shown is tested, so it follows OpenDesktop whether or not the desktop was shown.
    paperPort.Finish();
    if (!shown) {
        FCTL_ERROR("QD3 can't executes PP's func OpenDesktop.");
        return rc::ViewerLaunchFailed;
    }
    // Written with the error banner at the error level, as the other outcomes are.
    FCTL_ERROR("QD3 executes PP's func OpenDesktop.");
    return rc::Ok;
}
