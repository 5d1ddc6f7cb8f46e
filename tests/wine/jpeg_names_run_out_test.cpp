// Scan to file as PDF with a temporary folder in which every intermediate JPEG name is
// taken: jpeg-names-run-out.sh fills FCTL_TAKEN_TEMP with NAMES_00000.jpg to
// NAMES_99999.jpg, and this program scans into it as its temporary folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ScanToFixture.h"

using namespace scanto_test;

namespace {

constexpr std::int32_t kScanToFile = 0x1000008;
constexpr char kNames[] = "NAMES";

std::string takenTemp() {
    char folder[MAX_PATH] = {};
    GetEnvironmentVariableA("FCTL_TAKEN_TEMP", folder, sizeof folder);
    return folder;
}

class JpegNamesRunOutTest : public ScanToTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(taken_.empty()) << "run by jpeg-names-run-out.sh, which fills the folder";
        ScanToTest::SetUp();
    }
    std::vector<std::string> pagesLeft() const { return filesIn(taken_, std::string(kNames) + "_P*.bmp"); }

    std::string taken_ = takenTemp();
    // The scan's temporary folder; the scanner's pages go there too.
    testenv::ScopedEnv tmp_{"TMP", taken_ + "\\"};
    testenv::ScopedEnv temp_{"TEMP", taken_ + "\\"};
    testenv::ScopedEnv sheets2_{"KSQDSCAN_SHEETS", "2"};
};

}  // namespace

// With every name taken, and with only the last one free for the first of two pages: the
// run ends before any page, keeps the pages, and gives back the one name it took.
TEST_F(JpegNamesRunOutTest, IntermediateNamesRunOut) {
    const std::string last = taken_ + "\\" + kNames + "_99999.jpg";
    for (bool lastFree : {false, true}) {
        SCOPED_TRACE(lastFree ? "the last name free" : "every name taken");
        if (lastFree) {
            ASSERT_TRUE(DeleteFileA(last.c_str()));
        }
        const std::string folder = out_ + (lastFree ? "\\last" : "\\none");
        EXPECT_EQ(0x3031E, press(kScanToFile, Button(14, true, folder).named(kNames)));
        EXPECT_EQ(2u, pagesLeft().size()) << "the scanned pages stay";
        EXPECT_TRUE(filesIn(folder, "*").empty()) << "no PDF of no page";
        EXPECT_EQ(lastFree, GetFileAttributesA(last.c_str()) == INVALID_FILE_ATTRIBUTES);
        for (const std::string& page : pagesLeft()) DeleteFileA((taken_ + "\\" + page).c_str());
    }
}
