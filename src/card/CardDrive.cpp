// Finding the card's drive through the storage search module, loaded for each search.
#include <cstdio>

#include "card/Cardloft.h"
#include "card/SearchBinding.h"
#include "files/FileCtrl.h"
#include "support/FixedText.h"
#include "support/Trace.h"
#include "support/UniqueResource.h"
#include "support/WaitCursor.h"

namespace {

// Turns the names stored in a CLTInfo into the drive path of the card. GetCLTDrive picks the names
// and the OS class, and SearchDrive2k loads the search module from the program's folder, binds its
// entries and calls the one for that class. Success is reported only when the module returned
// rc::Ok and left a path that is not empty.
constexpr char kSearchModule[] = "ksqdsrch.dll";
constexpr int kOsClassVista = 5;
constexpr int kOsClassXp = 4;

}  // namespace

ResultCode Cardloft::GetCLTDrive(CLTInfo& info) {
    MethodTrace trace("Cardloft::GetCLTDrive");
    WaitCursor cursor;
    FCTL_DETAIL("Search Strage Device Drive-Letter.");
    // Every class other than kOsClassVista takes the second way, which passes the undivided
    // StorageDeviceName and no vendor.
    if (versionInfo_.GetOSClass() == kOsClassVista) {
        FCTL_DETAIL("OS Version WindowsVista");
        return SearchDrive2k(info.DrivePath, text::terminated(info.VenderName).data(),
                             text::terminated(info.DeviceName).data(), kOsClassVista);
    }
    FCTL_DETAIL("OS Version Windows2k or XP");
    return SearchDrive2k(info.DrivePath, nullptr, text::terminated(info.StorageDeviceName).data(), kOsClassXp);
}

ResultCode Cardloft::SearchDrive2k(char (&drivePath)[kPathLen], const char* venderName, const char* name,
                                   int osClass) {
    MethodTrace trace("Cardloft::SearchDrive2k");
    // Cleared first, so a failure before the module is called cannot leave an earlier drive in the
    // record.
    drivePath[0] = '\0';
    char folder[kPathLen];
    FileCtrl::GetModuleFolder(folder);
    FileCtrl::AddBackslash(folder);
    char modulePath[kPathLen];
    const int length = std::snprintf(modulePath, sizeof modulePath, "%s%s", folder, kSearchModule);
    // A path cut short would name some other file.
    const bool whole = length > 0 && length < static_cast<int>(sizeof modulePath);
    win::UniqueModule module(whole ? LoadLibraryA(modulePath) : nullptr);
    if (!module) {
        FCTL_ERROR("Cannot Load Library. \"%s\"", modulePath);
        return rc::LibraryNotLoaded;
    }
    FCTL_DETAIL("Get Drive-Letter by \"%s\".", modulePath);
    SearchEntries entries{kSearchNames, kSearchRequired};
    entries.bindMissing(module.get());
    const SearchFn entry = osClass == kOsClassVista ? SearchFn::Search_DeviceDrive : SearchFn::Search_DeviceDrive_2kXP;
    // Only the entry for this OS class has to be there; a module without the other one still
    // serves.
    if (!entries.has(entry)) {
        FCTL_ERROR("Cannot Get Library Function.");
        return rc::SearchEntryMissing;
    }
    const ResultCode result =
        osClass == kOsClassVista
            ? entries.get<SearchPfn<SearchFn::Search_DeviceDrive>::type>(entry)(name, venderName, drivePath)
            : entries.get<SearchPfn<SearchFn::Search_DeviceDrive_2kXP>::type>(entry)(name, drivePath);
    // The module's own code goes to the caller unchanged.
    if (result != rc::Ok) return result;
    const auto found = text::terminated(drivePath);
    FCTL_DETAIL("DrivePath=\"%s\".", found.data());
    if (found[0] == '\0') {
        FCTL_ERROR("Cannot Get Drive-Path.");
        return rc::NoCardDrivePath;
    }
    return rc::Ok;
}
