#include "support/VersionInfo.h"

VersionInfo::VersionInfo() {}

void VersionInfo::GetAppVersion(AppVersion& version) const { version = {Major, Minor, Language, Country}; }

int VersionInfo::GetOSClass() const { return 4; }
