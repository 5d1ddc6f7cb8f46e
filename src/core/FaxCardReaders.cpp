// Readers of the PC-Fax and memory-card buttons.
#include <array>

#include "core/FunctionMain.h"
#include "model/ViewerApps.h"
#include "support/FixedText.h"
#include "support/Trace.h"

using text::copyField;
using text::terminated;

namespace {

// Viewer applications asked for in turn: the PaperPort ones, then the PageManager ones.
constexpr std::array<int, 6> kCardViewers = {viewer::PaperPortC, viewer::PaperPortB,  viewer::PaperPortA,
                                             viewer::PageManagerC, viewer::PageManagerB, viewer::PageManagerA};

// Shared by the receive, address-book and setup readers, which differ only in what they trace. The
// viewer reader does not use it, as its program path comes from the data-control module.
void readLaunch(FaxInfo& info, const QDBtnItem& item) {
    copyField(info.LaunchFullPath, item.LaunchPath);
    copyField(info.LaunchCommandLine, item.LaunchCmdLine);
}

// With CopyAllFiles set, GetCLTCopyInfo leaves the four type flags untouched, so tracing them
// would say nothing about what is copied.
void traceFileOptions(const CLTInfo& info) {
    if (info.CopyAllFiles) {
        FCTL_DETAIL("Copy All Files=%d.", info.CopyAllFiles);
        return;
    }
    FCTL_DETAIL("Copy BMP-File =%d.", info.CopyBMP);
    FCTL_DETAIL("Copy JPG-File =%d.", info.CopyJPG);
    FCTL_DETAIL("Copy TIF-File =%d.", info.CopyTIF);
    FCTL_DETAIL("Copy PDF-File =%d.", info.CopyPDF);
}

}  // namespace

ResultCode FunctionMain::GetFaxReceiveInfo(const QDBtnItem& item) {
    readLaunch(faxInfo_, item);
    FCTL_DETAIL("Launch Application FullPath=%s", terminated(faxInfo_.LaunchFullPath).data());
    FCTL_DETAIL("Launch Application CommandLine=%s", terminated(faxInfo_.LaunchCommandLine).data());
    return rc::Ok;
}

ResultCode FunctionMain::GetFaxRxViewInfo(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetFaxRxViewInfo");
    // Starts empty because callDataCtl leaves its outputs alone when the entry point is missing;
    // ViewerFullPath then ends up empty and the result is still rc::Ok.
    char viewer[kPathLen] = {};
    callDataCtl<DataCtlFn::GetPCFaxApplication>(&faxInfo_.FaxAppID, viewer, static_cast<int>(sizeof viewer));
    copyField(faxInfo_.ViewerFullPath, viewer);
    copyField(faxInfo_.ImageSavedFolder, item.FaxImageFolder);
    FCTL_DETAIL("Launch Application FullPath=%s", terminated(faxInfo_.ViewerFullPath).data());
    FCTL_DETAIL("Fax Image-Saved Folder=%s", terminated(faxInfo_.ImageSavedFolder).data());
    return rc::Ok;
}

ResultCode FunctionMain::GetFaxAddressInfo(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetFaxAddressInfo");
    readLaunch(faxInfo_, item);
    FCTL_DETAIL("Launch AddressBook FullPath=%s", terminated(faxInfo_.LaunchFullPath).data());
    FCTL_DETAIL("Launch AddressBook CommandLine=%s", terminated(faxInfo_.LaunchCommandLine).data());
    return rc::Ok;
}

ResultCode FunctionMain::GetFaxSetupInfo(const QDBtnItem& item) {
    MethodTrace trace("FunctionMain::GetFaxSetupInfo");
    readLaunch(faxInfo_, item);
    FCTL_DETAIL("Launch FaxSetup FullPath=%s", terminated(faxInfo_.LaunchFullPath).data());
    FCTL_DETAIL("Launch FaxSetup CommandLine=%s", terminated(faxInfo_.LaunchCommandLine).data());
    return rc::Ok;
}

// The parts are not used; the parameter is unnamed for that reason. GetCLTCopyInfo calls this
// first, so the copy and view actions get the same drive names as the open action.
ResultCode FunctionMain::GetCLTOpenInfo(const CLTParts&) {
    MethodTrace trace("FunctionMain::GetCLTOpenInfo");
    char storageName[kNameLen] = {};
    callDataCtl<DataCtlFn::GetStoDevName>(storageName, static_cast<int>(sizeof storageName));
    copyField(cltInfo_.StorageDeviceName, storageName);
    // Works on the record's own copy of the name, so StorageDeviceName has to be filled before
    // this call.
    Cardloft::SplitStorageDeviceName(cltInfo_.StorageDeviceName, cltInfo_.VenderName, cltInfo_.DeviceName);
    FCTL_DETAIL("Vender Name=%s", terminated(cltInfo_.VenderName).data());
    FCTL_DETAIL("Device Name=%s", terminated(cltInfo_.DeviceName).data());
    FCTL_DETAIL("Storage Device Name=%s", terminated(cltInfo_.StorageDeviceName).data());
    return rc::Ok;
}

// Turns the button's raw settings into the copy record. It writes only the fields of the chosen
// branch and relies on DispatchFunction having cleared the record for the others.
ResultCode FunctionMain::GetCLTCopyInfo(const QDBtnItem& item, const CLTParts& parts) {
    MethodTrace trace("FunctionMain::GetCLTCopyInfo");
    if (ResultCode result = GetCLTOpenInfo(parts); result != rc::Ok) return result;
    CLTInfo& info = cltInfo_;
    copyField(info.DestinationFolder, item.CLTDestFolder);
    info.OpenDestFolder = parts.OpenFolder != 0 ? 1 : 0;
    // The two folder modes exclude each other. FolderMode 0 keeps the folder structure and passes
    // DateNamedFolder on as it is. FolderMode 1 with FullDateName 5 gives HoldFolderConstruct 0,
    // TimeStampMode 1 and TimeStampFolderName 1, and DateNamedFolder stays 0.
    if (parts.FolderMode == 0) {
        info.HoldFolderConstruct = 1;
        info.DateNamedFolder = parts.DateNamedFolder;
    } else {
        info.HoldFolderConstruct = 0;
        info.TimeStampMode = 1;
        info.TimeStampFolderName = parts.FullDateName != 0 ? 1 : 0;
    }
    // Only exactly 1 turns overwriting on, so a value of 2 gives 0, unlike OpenFolder above, where
    // any non-zero value counts.
    info.CopyOverWrite = parts.OverWrite == 1 ? 1 : 0;
    // Here too only 1 counts; with any other value the four type flags decide. The card walk tests
    // CopyAllFiles before it looks at a file's type, so the flags can stay 0 in this branch.
    if (parts.AllFiles == 1) {
        info.CopyAllFiles = 1;
    } else {
        info.CopyBMP = parts.BMP != 0 ? 1 : 0;
        info.CopyJPG = parts.JPG != 0 ? 1 : 0;
        info.CopyTIF = parts.TIF != 0 ? 1 : 0;
        info.CopyPDF = parts.PDF != 0 ? 1 : 0;
    }
    FCTL_DETAIL("Destination Folder=\"%s\".", terminated(info.DestinationFolder).data());
    FCTL_DETAIL("Hold Folder-Construct=%d.", info.HoldFolderConstruct);
    if (info.HoldFolderConstruct)
        FCTL_DETAIL("Copy To Date-Named-Folder=%d.", info.DateNamedFolder);
    else
        FCTL_DETAIL("Time-Stamp-FolderName=%d.", info.TimeStampFolderName);
    FCTL_DETAIL("Copy OverWrite=%d.", info.CopyOverWrite);
    traceFileOptions(info);
    return rc::Ok;
}

// Builds on the copy record and then changes it, so GetCLTCopyInfo has to run first: it would
// otherwise overwrite OpenDestFolder with the button's setting.
ResultCode FunctionMain::GetCLTViewInfo(const QDBtnItem& item, const CLTParts& parts) {
    MethodTrace trace("FunctionMain::GetCLTViewInfo");
    ResultCode result = GetCLTCopyInfo(item, parts);
    int viewerId = 0;
    char viewerPath[kPathLen] = {};
    // A module without the optional entry point is asked nothing and so names no viewer.
    for (int candidate : kCardViewers) {
        // Set anew for each try, because the call gets the ID by address and may change it. The
        // first candidate that yields a path wins, so the order of kCardViewers is the order of
        // preference.
        viewerId = candidate;
        callDataCtl<DataCtlFn::GetCLTApplication>(&viewerId, viewerPath, static_cast<int>(sizeof viewerPath));
        if (viewerPath[0] != '\0') break;
    }
    // Replaces the result of the copy reader. The remaining fields are still filled and traced,
    // but with this code readThenRun never starts the copy.
    if (viewerPath[0] == '\0') result = rc::NoCardViewer;
    cltInfo_.ViewerAppID = viewerId;
    copyField(cltInfo_.ViewerAppPath, viewerPath);
    // The viewer takes the place of the folder window, whatever OpenFolder asked for.
    cltInfo_.OpenDestFolder = 0;
    cltInfo_.ViewAfterCopy = 1;
    FCTL_DETAIL("Viewer Application-ID=%d.", cltInfo_.ViewerAppID);
    FCTL_DETAIL("Viewer Application-Path=\"%s\".", terminated(cltInfo_.ViewerAppPath).data());
    return result;
}
