// Scan to e-mail: the pages converted into a work folder of their own and handed to the mail
// client, through Simple MAPI or by starting the mail program with each file.
#include "scan/ScanTo.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "files/FileCtrl.h"
#include "model/PackedPaths.h"
#include "scan/MapiMail.h"
#include "shell/ShellLaunch.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/UniqueResource.h"
#include "support/WaitCursor.h"

namespace {

constexpr char kWorkFolderName[] = "KsQDTemp";
constexpr DWORD kMailerWaitMs = 10000;

bool usesMapi(std::int32_t appId) {
    switch (appId) {
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x0E:
        case 0x39:
        case 0x3B:
        case 0x3D: return true;
        default: return false;
    }
}

void bringToTop(HWND window) { SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE); }

// One wait per file. A program still running, or one that cannot be waited for, keeps the
// file; one that has ended must have left it in place. Waiting again on an ended program
// returns at once, so a file it did not leave ends the hand-over.
ResultCode waitForMailer(HANDLE process, const char* file) {
    if (WaitForSingleObject(process, kMailerWaitMs) != WAIT_OBJECT_0 || FileCtrl::PathExists(file)) return rc::Ok;
    FCTL_ERROR("Scaned file can't open.");
    return rc::ScanNotDelivered;
}

}  // namespace

ResultCode ScanTo::ScanToEMailProcess(HWND window, ScanFileInfo& info, const TargetInfo& requested, int count,
                                      const char* scannedList) {
    if (count <= 0) return rc::Ok;
    const auto destinations = NewPathList(count);
    if (!destinations) return rc::OutOfMemory;
    // The files go to the work folder instead of the button's: a target of its own.
    TargetInfo targetInfo = requested;
    DeleteTempFolder();
    GetTempFolderPath(targetInfo.FinalFolderPath);
    // A folder that cannot be made fails the names or the conversion next.
    CreateDirectoryA(targetInfo.FinalFolderPath, nullptr);
    ResultCode result = ConvertToDestinations(window, scannedList, destinations.get(), info, targetInfo, count);
    if (result == rc::Ok) result = TransferImageToMailer(window, destinations.get(), info, targetInfo, count);
    FCTL_DETAIL("Attachments stay in \"%s\" until the next scan to e-mail.", targetInfo.FinalFolderPath);
    return result == rc::OutputNotWritten ? rc::ScanNotDelivered : result;
}

ResultCode ScanTo::TransferImageToMailer(HWND window, const char* destinationList, const ScanFileInfo& info,
                                         const TargetInfo& targetInfo, int count) {
    WaitCursor busy;
    MethodTrace trace("ScanTo::TransferImageToMailer");
    bringToTop(window);
    const int files = info.nMultiPageType == 1 ? 1 : count;
    char hostFolder[kPathLen];
    FileCtrl::GetModuleFolder(hostFolder);
    const auto mailer = text::terminated(targetInfo.TargetAppFullPath);
    ResultCode result = rc::Ok;
    if (usesMapi(targetInfo.TargetAppID)) {
        FCTL_DETAIL("MAPI_Createfile Start");
        result = SendMailByMAPI(destinationList, files, text::terminated(targetInfo.Extern).data(), mailer.data());
        // Both outcomes are written at the error level.
        if (result != rc::Ok)
            FCTL_ERROR("MAPI_Createfile Error.");
        else
            FCTL_ERROR("MAPI_Createfile executes.");
    } else {
        FCTL_DETAIL("Read_Email func executes.");
        const char* file = destinationList;
        for (int i = 0; i < files && result == rc::Ok; ++i, file = NextPackedPath(file)) {
            // A program that does not start is the result's to report: no dialog of the
            // shell's own holds the panel until someone closes it.
            const shell::Started started = shell::start(window, mailer.data(), file, hostFolder, SW_SHOWNORMAL,
                                                        SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI);
            FCTL_DETAIL("Microsoft Outlook opens with scaned file.");
            if (!started.ok) {
                FCTL_ERROR("Microsoft Outlook can't open.");
                result = rc::MailHandOverFailed;
                break;
            }
            result = waitForMailer(started.process.get(), file);
        }
    }
    bringToTop(window);
    return result;
}

ResultCode ScanTo::SendMailByMAPI(const char* destinationList, int fileCount, const char* extension,
                                  const char* libraryPath) {
    return mapi_mail::SendMail(destinationList, fileCount, extension, libraryPath);
}

int ScanTo::GetTempFolderPath(char* output) {
    if (!output) return 0;
    char tempFolder[kPathLen];
    SystemTempFolder(tempFolder);
    std::snprintf(output, kPathLen, "%s%s", tempFolder, kWorkFolderName);
    return 1;
}

void ScanTo::DeleteTempFolder() {
    char tempFolder[kPathLen];
    SystemTempFolder(tempFolder);
    // Without the system's temporary folder the name would point into the current folder.
    if (!tempFolder[0]) return;
    // Zero-filled one past the longest path: the shell wants the list double-NUL terminated.
    char folder[kPathLen + 1] = {};
    GetTempFolderPath(folder);
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = folder;
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
    SHFileOperationA(&operation);  // nothing to delete is no failure
}
