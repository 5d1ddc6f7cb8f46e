// Prints what a VersionInfo built in this process reads, for the version tests:
//   Major Minor Language Country OSClass LCID(hex)
#include <windows.h>

#include <cstdio>

#include "support/VersionInfo.h"

int main() {
    VersionInfo info;
    AppVersion version{};
    info.GetAppVersion(version);
    std::printf("%d %d %d %d %d 0x%lx\n", static_cast<int>(version.Major), static_cast<int>(version.Minor),
                static_cast<int>(version.Language), static_cast<int>(version.Country), info.GetOSClass(),
                static_cast<unsigned long>(GetUserDefaultLCID()));
    return 0;
}
