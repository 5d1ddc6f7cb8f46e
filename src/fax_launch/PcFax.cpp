// The PC-Fax buttons. The send button prints a scan to the fax driver through the scan
// pipeline.
#include "fax_launch/PcFax.h"


#include "fax_launch/LaunchText.h"
#include "files/FileCtrl.h"
#include "model/ViewerApps.h"
#include "shell/PaperPortApp.h"
#include "shell/ShellLaunch.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/UniqueResource.h"
#include "support/WaitCursor.h"

using text::terminated;

namespace {

// The folder not shown is the button failing, whichever step stopped it.
bool showInPaperPort(const char* folder) {
    PaperPortApp paperPort;
    if (FAILED(paperPort.Connect())) {
        FCTL_ERROR("PaperPort cannot be reached: %s", paperPort.whyNotConnected());
        return false;
    }
    FCTL_DETAIL("Launch PaperPort");
    bool shown = false;
    paperPort.OpenDesktop(folder, shown);
    paperPort.Finish();
    if (!shown) FCTL_ERROR("PaperPort does not show the folder: OpenDesktop returned no object.");
    return shown;
}

}  // namespace

ResultCode PcFax::FaxSend(HWND window, const ScanParam& scanParam, const AppVersion& appVersion,
                          const TargetInfo& targetInfo, const ScanDriver& scanDriver) {
    const ResultCode result = scanTo_.StartScanTo(window, scanParam, appVersion, targetInfo, scanDriver);
    // The fax driver is the printer this button needs.
    return result == rc::NoPrinterDriver ? rc::FaxDriverMissing : result;
}

ResultCode PcFax::FaxReceive(HWND, const FaxInfo& requested) {
    FCTL_DETAIL("Get Short Application FullPath");
    // The program is started by its short path: a record of its own.
    FaxInfo faxInfo = requested;
    const auto longPath = terminated(faxInfo.LaunchFullPath);
    char shortPath[kPathLen];
    DWORD length = GetShortPathNameA(longPath.data(), shortPath, sizeof shortPath);
    if (length > 0 && length < sizeof shortPath)
        text::copyField(faxInfo.LaunchFullPath, std::string_view(shortPath, length));
    FCTL_DETAIL("Short Application FullPath=%s", terminated(faxInfo.LaunchFullPath).data());
    return ProcessCreateFunction(faxInfo);
}

ResultCode PcFax::FaxAddressBook(const FaxInfo& faxInfo) {
    MethodTrace trace("PcFax::FaxAddressBook");
    return ProcessCreateFunction(faxInfo);
}

ResultCode PcFax::FaxSetUp(const FaxInfo& faxInfo) {
    MethodTrace trace("PcFax::FaxSetUp");
    return ProcessCreateFunction(faxInfo);
}

ResultCode PcFax::ProcessCreateFunction(const FaxInfo& faxInfo) {
    MethodTrace trace("PcFax::ProcessCreateFunction");
    WaitCursor busy;
    char workFolder[kPathLen];
    FileCtrl::GetModuleFolder(workFolder);
    char commandLine[launch::kCommandLineLen];
    launch::joinCommandLine(commandLine, text::fieldText(faxInfo.LaunchFullPath, kPathLen),
                            text::fieldText(faxInfo.LaunchCommandLine, kPathLen));
    FCTL_DETAIL("Command-Line=%s", commandLine);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr, workFolder,
                        &startup, &process)) {
        FCTL_ERROR("Launch Application Failed");
        return rc::FaxAppLaunchFailed;
    }
    // Not waited for: the program runs on by itself.
    win::UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    return rc::Ok;
}

ResultCode PcFax::FaxView(HWND window, const FaxInfo& faxInfo) {
    MethodTrace trace("PcFax::FaxView");
    WaitCursor busy;
    const auto folder = terminated(faxInfo.ImageSavedFolder);
    const viewer::Kind kind = viewer::kindOf(faxInfo.FaxAppID);
    if (kind == viewer::Kind::Other) {
        // A detail line, yet written at the error level.
        DebugCallTrace(TraceLevel::Error, "\tQD3 FCtl\t Open Fax Folder by Explorer.");
        return FileCtrl::ExecuteOpenFolder(window, folder.data());
    }
    const auto viewerPath = terminated(faxInfo.ViewerFullPath);
    if (!FileCtrl::PathExists(viewerPath.data())) {
        // Nothing is shown: not a success for the user who pressed the button.
        FCTL_ERROR("Fax Viewer EXE can not find.");
        return rc::FaxViewerLaunchFailed;
    }
    if (kind == viewer::Kind::PaperPort) {
        FCTL_DETAIL("Fax Viewer is PaperPort");
        if (showInPaperPort(folder.data())) return rc::Ok;
        FCTL_ERROR("Launch PaperPort Failed");
        return rc::FaxViewerLaunchFailed;
    }
    return StartPageManager(window, viewerPath.data());
}

// PageManager is started on its own, without the fax folder.
ResultCode PcFax::StartPageManager(HWND window, const char* viewerPath) {
    FCTL_DETAIL("Fax Viewer is PageManager");
    char workFolder[kPathLen];
    FileCtrl::GetModuleFolder(workFolder);
    if (shell::open(window, viewerPath, nullptr, workFolder, SW_SHOW)) return rc::Ok;
    FCTL_ERROR("Launch PageManager Failed");
    return rc::FaxViewerLaunchFailed;
}
