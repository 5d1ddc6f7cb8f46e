// Stand-in for the storage search module: answers the card drive a test names, logs which
// entry point was asked with which names, and fails when told to.
#include <ksqdsrch.h>

#include <optional>
#include <string>

#include "common/ExportTypes.h"
#include "common/StandInFiles.h"
#include "common/StandInText.h"

namespace {

using standin::envValue;
using standin::quotedOrNull;

void logCall(const std::string& line) {
    standin::appendToFile(standin::configuredPath("KSQDSRCH_CALLLOG", "ksqdsrch-calls.log"), line + "\r\n");
}

// KSQDSRCH_RESULT (decimal or 0x-hex) is answered instead of 0 and nothing is written.
// Otherwise KSQDSRCH_DRIVE goes into the buffer; unset, the buffer stays as it came, which
// is a search that found nothing and said so with 0.
std::int32_t answer(char* drivePath) noexcept {
    try {
        const std::optional<std::int32_t> code = standin::parseInteger(envValue("KSQDSRCH_RESULT"));
        if (code && *code != 0) return *code;
        const std::string drive = envValue("KSQDSRCH_DRIVE");
        if (!drive.empty()) standin::copyTerminated(drivePath, KSQDSRCH_PATH_LEN, drive);
        return 0;
    } catch (...) {
        return -1;
    }
}

void logGuarded(const char* name, const std::string& arguments) noexcept {
    try {
        logCall(std::string(name) + ' ' + arguments);
    } catch (...) {
    }
}

}  // namespace

extern "C" {

std::int32_t __cdecl Search_DeviceDrive(const char* deviceName, const char* venderName, char* drivePath) {
    logGuarded("Search_DeviceDrive", quotedOrNull(deviceName) + ' ' + quotedOrNull(venderName));
    return answer(drivePath);
}

std::int32_t __cdecl Search_DeviceDrive_2kXP(const char* storageDeviceName, char* drivePath) {
    logGuarded("Search_DeviceDrive_2kXP", quotedOrNull(storageDeviceName));
    return answer(drivePath);
}

}  // extern "C"

KSQDSRCH_ENTRIES(STANDIN_EXPORT_TYPE)
