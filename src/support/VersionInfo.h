// The main program's product version and the user's locale, read once at construction,
// and the coarse class of the running Windows version.
#pragma once

#include <cstdint>

#include "model/ActionRecords.h"

class VersionInfo {
public:
    VersionInfo();
    virtual ~VersionInfo() = default;

    void GetAppVersion(AppVersion& version) const;
    // 0 Windows 98, 1 Me, 2 95 and NT 4.0, 3 2000, 4 XP and Server 2003, 5 Vista and later.
    int GetOSClass() const;

private:
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
    std::int32_t Language = 0;
    std::int32_t Country = 0;
};
