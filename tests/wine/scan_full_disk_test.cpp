// Scan to file onto a disk that fills during the scan. Drive X: is a small tmpfs that
// scan-full-disk.sh mounts for this run; each case measures what the pages of a format take,
// fills the disk so that it runs out at the first, a middle or the last page, and copies what
// is left to FULL_DISK_OUT_DIR, where the script reads each file with the Linux tools.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScanToFixture.h"

using namespace scanto_test;
using testenv::ScopedEnv;

namespace {

constexpr std::int32_t kScanToFile = 0x1000008;
const std::string kDisk = "X:";
constexpr ULONGLONG kBlock = 4096;  // tmpfs hands out whole pages

ULONGLONG freeBytes() {
    ULARGE_INTEGER free{};
    GetDiskFreeSpaceExA((kDisk + "\\").c_str(), &free, nullptr, nullptr);
    return free.QuadPart;
}

void removeAll(const std::string& folder) {
    for (const std::string& name : filesIn(folder, "*")) DeleteFileA((folder + "\\" + name).c_str());
}

// Written out in full: a sparse file would take no room.
bool fillUntilFree(ULONGLONG left) {
    const HANDLE file = CreateFileA((kDisk + "\\filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    static const std::vector<char> chunk(64 * 1024, 'f');
    ULONGLONG toWrite = freeBytes() - left;
    bool written = true;
    while (written && toWrite > 0) {
        const DWORD n = static_cast<DWORD>(std::min<ULONGLONG>(toWrite, chunk.size()));
        DWORD done = 0;
        written = WriteFile(file, chunk.data(), n, &done, nullptr) && done == n;
        toWrite -= n;
    }
    CloseHandle(file);
    return written && freeBytes() == left;
}

class ScanToFullDiskTest : public ScanToTest {
protected:
    void SetUp() override {
        if (!std::getenv("FCTL_FULL_DISK")) GTEST_SKIP() << "drive X: is mounted by scan-full-disk.sh";
        ScanToTest::SetUp();
        removeAll(kDisk);
    }
    std::int32_t press(std::int32_t fileType, const std::string& folder) {
        return ScanToTest::press(kScanToFile, Button(fileType, true, folder).named(format_));
    }
    // The room the outputs of the first n pages take, each n measured on the empty disk.
    std::vector<ULONGLONG> roomPerPages(std::int32_t fileType) {
        std::vector<ULONGLONG> room{0};
        for (int pages = 1; pages <= kSheets; ++pages) {
            ScopedEnv sheets("KSQDSCAN_SHEETS", std::to_string(pages));
            const ULONGLONG before = freeBytes();
            EXPECT_EQ(0, press(fileType, folder_));
            room.push_back(before - freeBytes());
            removeAll(folder_);
        }
        return room;
    }
    // What the failing case left, for the script to read.
    void keepLeftovers(const std::string& name) {
        const std::string kept = windowsPath(FULL_DISK_OUT_DIR) + "\\" + name;
        CreateDirectoryA(kept.c_str(), nullptr);
        for (const std::string& f : filesIn(folder_, "*"))
            CopyFileA((folder_ + "\\" + f).c_str(), (kept + "\\" + f).c_str(), FALSE);
    }
    std::string folder_ = kDisk + "\\out";
};

struct FormatRow {
    std::int32_t fileType;
    bool multiPage;
};

}  // namespace

// Single-page outputs before the full page stay and the cut one goes; a multi-page document
// goes whole and every scanned page stays in the temporary folder.
TEST_F(ScanToFullDiskTest, TheDiskFillingAtAnyPageLeavesOnlyWholeFiles) {
    const FormatRow rows[] = {{0, false}, {3, false}, {4, false}, {12, false}, {8, true}, {14, true}};
    for (const FormatRow& row : rows) {
        const std::vector<ULONGLONG> room = roomPerPages(row.fileType);
        for (int full = 1; full <= kSheets; ++full) {
            const std::string name = "type" + std::to_string(row.fileType) + "p" + std::to_string(full);
            SCOPED_TRACE(name);
            // Half the failing page's room, in whole blocks: at least its first block fails.
            const ULONGLONG left = room[full - 1] + (room[full] - room[full - 1]) / 2 / kBlock * kBlock;
            ASSERT_TRUE(fillUntilFree(left)) << "the filler left " << freeBytes() << " bytes, not " << left;
            // The writers buffer their output, so the full disk shows when the file is closed.
            EXPECT_EQ(0x30302, press(row.fileType, folder_));
            const int outputsLeft = row.multiPage ? 0 : full - 1;
            EXPECT_EQ(outputsLeft, static_cast<int>(filesIn(folder_, "*").size()));
            EXPECT_EQ(row.multiPage ? kSheets : kSheets - outputsLeft, static_cast<int>(scannedLeft().size()));
            keepLeftovers(name);
            removeScannedLeft();
            removeAll(folder_);
            removeAll(kDisk);
        }
    }
}
