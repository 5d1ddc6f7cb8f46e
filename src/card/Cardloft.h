// The memory-card buttons: open the card, copy its pictures, copy and view them.
#pragma once

#include <windows.h>

#include <cstdint>

#include "model/ActionRecords.h"
#include "model/ResultCode.h"
#include "support/VersionInfo.h"

class Cardloft {
public:
    virtual ~Cardloft() = default;

    ResultCode OpenCLT(HWND window, const CLTInfo& info);
    ResultCode CopyCLTto(HWND window, const CLTInfo& info);
    // Vendor and device name out of the card drive's storage-device name; 0 when it is empty.
    static int SplitStorageDeviceName(const char (&storageDeviceName)[kNameLen], char (&venderName)[kNameLen],
                                      char (&deviceName)[kNameLen]);

private:
    // Fills DrivePath through the storage search module.
    ResultCode GetCLTDrive(CLTInfo& info);
    ResultCode SearchDrive2k(char (&drivePath)[kPathLen], const char* venderName, const char* name, int osClass);

    ResultCode CopyCLTtoFolder(HWND window, const CLTInfo& info);
    // Checks of the card and the destination before anything is listed.
    ResultCode CheckCopyEnds(const char* drive, const char* destination);
    // Fills the target list and, where a destination does not fit its buffer, drops that
    // pair from both lists; count becomes the number of pairs kept.
    // times: each source's last-write time, in date mode.
    ResultCode MakeCopyTargetList(char* targets, char* sources, const std::uint64_t* times, int& count,
                                  const CLTInfo& info);
    ResultCode MakeTimeStampFolderPath(char (&output)[kPathLen], std::uint64_t written, const CLTInfo& info);
    // The shell copy of the listed pairs; 0x401011 when it did not copy them all.
    ResultCode CopyListed(HWND window, const char* sources, const char* targets, int count, bool overwrite);
    ResultCode MakeDateFolderPath(char (&output)[kPathLen]);

    ResultCode ViewCopiedFolder(HWND window, const CLTInfo& info);
    ResultCode LaunchPaperPort(const char* folder);

    VersionInfo versionInfo_;
};
