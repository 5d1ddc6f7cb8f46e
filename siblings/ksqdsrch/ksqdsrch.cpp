// Stand-in for the storage search module: answers the card drive a test names, logs which
// entry point was asked with which names, and fails when told to.
#include <ksqdsrch.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/ExportTypes.h"
#include "common/StandInFiles.h"

namespace {

using standin::envValue;

// Names as the module received them, in double quotes; a missing one as (null).
std::string quotedOrNull(const char* text) { return text ? "\"" + std::string(text) + "\"" : "(null)"; }

void logCall(const std::string& line) {
    standin::appendToFile(standin::configuredPath("KSQDSRCH_CALLLOG", "ksqdsrch-calls.log"), line + "\r\n");
}

// KSQDSRCH_RESULT (decimal or 0x-hex) is answered instead of 0 and nothing is written.
// Otherwise KSQDSRCH_DRIVE goes into the buffer; unset, the buffer stays as it came, which
// is a search that found nothing and said so with 0.
std::int32_t answer(char* drivePath) noexcept {
    try {
        const std::string result = envValue("KSQDSRCH_RESULT");
        if (!result.empty()) {
            const auto code = static_cast<std::int32_t>(std::strtoul(result.c_str(), nullptr, 0));
            if (code != 0) return code;
        }
        const std::string drive = envValue("KSQDSRCH_DRIVE");
        if (drivePath && !drive.empty()) {
            const std::size_t length = drive.size() < KSQDSRCH_PATH_LEN ? drive.size() : KSQDSRCH_PATH_LEN - 1;
            std::memcpy(drivePath, drive.data(), length);
            drivePath[length] = '\0';
        }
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
