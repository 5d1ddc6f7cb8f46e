// The printer settings a scan-to driver keeps per print type.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "scan/ScanTo.h"

namespace {

// A size under sizeof(DEVMODEA), 156 bytes, returns plain 0x5A fill, because writing the header
// would run past the vector. Otherwise the header is zeroed first, which also ends the copied
// device name, and the tail keeps its fill: a size of 164 gives dmDriverExtra 8 and eight 0x5A
// bytes.
std::vector<unsigned char> record(std::size_t size, WORD dmSize, const char* device) {
    std::vector<unsigned char> bytes(size, 0x5A);
    if (size < sizeof(DEVMODEA)) return bytes;
    auto* mode = reinterpret_cast<DEVMODEA*>(bytes.data());
    std::memset(mode, 0, sizeof *mode);
    std::memcpy(mode->dmDeviceName, device, std::strlen(device));
    mode->dmSize = dmSize;
    mode->dmDriverExtra = static_cast<WORD>(size - sizeof *mode);
    return bytes;
}

}  // namespace

TEST(PrintSettings, StoredPerPrintTypeFromFaxSendToTheFifthPrintButton) {
    ScanTo scanTo;
    // The loop goes beyond both ends of the kept range 4 to 9, so negative and too large types
    // must give null from the getter and 0 from the setter.
    for (std::int32_t type = -1; type <= 10; ++type) {
        SCOPED_TRACE(type);
        const bool kept = type >= 4 && type <= 9;
        const DevModeRecord* start = scanTo.GetPrintSettings(type);
        ASSERT_EQ(kept, start != nullptr);
        if (kept) {
            EXPECT_EQ(0, start->get()->dmSize) << "no settings before the first dialog";
        }
        const auto bytes = record(164, sizeof(DEVMODEA), "P");
        EXPECT_EQ(kept ? 1 : 0, scanTo.SetPrintSettings(bytes.data(), bytes.size(), type));
        if (!kept) continue;
        const DevModeRecord* stored = scanTo.GetPrintSettings(type);
        ASSERT_EQ(164u, stored->size());
        EXPECT_EQ(0, std::memcmp(bytes.data(), stored->data(), bytes.size()));
    }
}

TEST(PrintSettings, RecordsWithoutSettingsAreRefused) {
    struct Row {
        const char* label;
        std::vector<unsigned char> bytes;
        bool none;
    } rows[] = {
        {"no record", {}, true},
        {"dmSize 0", record(164, 0, "P"), false},
        {"shorter than the public fields", record(155, sizeof(DEVMODEA), "P"), false},
    };
    ScanTo scanTo;
    const auto first = record(164, sizeof(DEVMODEA), "First");
    ASSERT_EQ(1, scanTo.SetPrintSettings(first.data(), first.size(), 5));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The setter has to refuse by content as well as by null. The 155-byte row is one byte
        // short of the structure and still holds 0x5A in dmSize, so a check for zero alone would
        // let it through.
        EXPECT_EQ(0, scanTo.SetPrintSettings(row.none ? nullptr : row.bytes.data(), row.bytes.size(), 5));
        EXPECT_EQ(0, std::memcmp(first.data(), scanTo.GetPrintSettings(5)->data(), first.size())) << "the old record stays";
    }
}
