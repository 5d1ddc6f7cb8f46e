// Routing of button presses: banners, the data-control calls, the host window's state and
// the results, through DispatchFuncMessage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FctlHarness.h"
#include "PrintSetupDriver.h"

using namespace testenv;
using Lines = std::vector<std::string>;

namespace {

// Gives the action name between two runs of 27 hashes, with two spaces on the inner side of each
// run. The comparison is on the whole line, so the spacing counts.
std::string banner(const std::string& action) {
    const std::string hashes(27, '#');
    return hashes + "  " + action + " Action Start  " + hashes;
}

// The lines the latest dispatch wrote, from its in line to its out line.
Lines dispatchLines(const Lines& all) {
    // The search runs backwards because the trace also holds earlier dispatches. A reverse
    // iterator's base() points one past its element, so stepping back one lands on the in line
    // itself. A missing in or out line gives an empty list, which then fails the banner check.
    auto in = std::find(all.rbegin(), all.rend(), "###QD3 FCtl### FunctionMain::DispatchFunction() in");
    if (in == all.rend()) return {};
    auto first = in.base() - 1;
    auto last = std::find(first, all.end(), "###QD3 FCtl### FunctionMain::DispatchFunction() out");
    return last == all.end() ? Lines{} : Lines(first, last + 1);
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fctl_.load();
        ASSERT_EQ(0, fctl_.init());
    }
    void TearDown() override { fctl_.release(); }

    FctlHarness fctl_;
};

}  // namespace

TEST_F(DispatchTest, UndefinedIdentifierIsAnsweredAfterAskingTheModule) {
    // The same identifier appears in two forms: the trace prints it as a signed decimal and the
    // module's call log as unsigned hexadecimal. For 0xFFFFFFFF that is "ButtonID == -1" and
    // "SetFunction 0xFFFFFFFF".
    for (std::uint32_t id : {0x1000003u, 0x82000003u, 0u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(id);
        auto button = static_cast<std::int32_t>(id);
        EXPECT_EQ(0x31C0E, fctl_.dispatch(button));
        Lines expected = {
            "###QD3 FCtl### FunctionMain::DispatchFunction() in",
            "\tQD3 FCtl\t Window Handle = " + std::to_string(fctl_.windowValue()) +
                ", ButtonID == " + std::to_string(button),
            "Undefined Button ID is passed",
            "###QD3 FCtl### FunctionMain::DispatchFunction() out",
        };
        Lines all = fctl_.traceTexts();
        EXPECT_EQ(expected, Lines(all.end() - 4, all.end()));
        Lines calls = fctl_.calls();
        char setFunction[32];
        std::snprintf(setFunction, sizeof setFunction, "SetFunction 0x%X", id);
        // Both item lookups have to follow SetFunction in this order, and nothing may be logged
        // after them.
        EXPECT_EQ((Lines{setFunction, "GetQDBtnItem", "GetQDBtnItemCLT_Parts"}), Lines(calls.end() - 3, calls.end()));
        EXPECT_TRUE(IsWindowEnabled(fctl_.window()));
    }
}

TEST_F(DispatchTest, WindowIsDisabledForTheActionAndEnabledAfter) {
    EXPECT_EQ(0x31C0E, fctl_.dispatch(0x1000003));
    // The whole list is compared, so a second disable, or an enable that comes first, fails as
    // well.
    EXPECT_EQ((std::vector<bool>{false, true}), fctl_.enableChanges());
}

// Each row checks that its banner lies between the in and out lines of its own dispatch, so a
// banner left by the row before cannot satisfy it.
TEST_F(DispatchTest, EachFamilyWritesItsBanner) {
    struct Row { std::uint32_t id; std::string line; } rows[] = {
        {0x1000001, banner("Scanning")},        {0x1000108, banner("Scanning")},
        {0x2000010, banner("Scanning")},        {0x4000001, banner("Scanning")},
        {0x1100004, banner("Scanning")},
        {0x4000002, banner("PC-Fax Receive")},  {0x4000004, banner("PC-Fax View")},
        {0x4000008, banner("PC-Fax Address Launch")}, {0x4000010, banner("PC-Fax Setup Launch")},
        {0x8000001, banner("CardloftCenter Open")}, {0x8000002, banner("CardloftCenter Copy")},
        {0x8000004, banner("CardloftCenter Copy and View")},
        {0x10000001, banner("RemoteSetup Launch")}, {0x10000002, banner("QuickDial Launch")},
        {0x10000004, banner("InkLevel Launch")},    {0x10000008, banner("StatusMonitor Launch")},
        {0x10000010, banner("User'sGuide Launch")}, {0x20200001, banner("Supportal Launch")},
        {0x82000001, "Print Option Dialog Launch Action Start"},
        {0x82000010, "Print Option Dialog Launch Action Start"},
        {0x84000001, "Print Option Dialog Launch Action Start"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line + " for " + std::to_string(row.id));
        // The print options open Print Setup: it is cancelled.
        testprint::PrintSetupDriver user({.ok = false, .pick = {}, .landscape = false});
        // The dialog driver has to be alive before this call, because a print option opens its
        // dialog inside the dispatch. For the other rows it has nothing to answer.
        fctl_.dispatch(static_cast<std::int32_t>(row.id));
        Lines lines = dispatchLines(fctl_.traceTexts());
        EXPECT_TRUE(contains(lines, row.line));
        EXPECT_FALSE(contains(lines, "Undefined Button ID is passed"));
        EXPECT_TRUE(IsWindowEnabled(fctl_.window()));
    }
}
