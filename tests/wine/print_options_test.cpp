// The print-options buttons: Print Setup answered from a thread as a user would, the printer
// chosen reaching the data-control module, and the settings made there in the next job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintFixture.h"
#include "PrintSetupDriver.h"

using namespace print_test;
using testprint::PrintSetupDriver;
using Lines = std::vector<std::string>;

namespace {

constexpr std::int32_t kPrint1 = 0x2000001;
constexpr std::int32_t kPrint3 = 0x2000004;
// An options button has the id of its print button with the top bit set: 0x2000001 becomes
// 0x82000001. That is past the largest int32, so it is written unsigned and cast, and the id is
// negative.
constexpr std::int32_t kOptions1 = static_cast<std::int32_t>(0x82000001u);
constexpr std::int32_t kOptions3 = static_cast<std::int32_t>(0x82000004u);
constexpr std::int32_t kOptions5 = static_cast<std::int32_t>(0x82000010u);
constexpr std::int32_t kPrint5 = 0x2000010;
constexpr std::int32_t kFaxOptions = static_cast<std::int32_t>(0x84000001u);
constexpr std::int32_t kFaxSend = 0x4000001;
constexpr int kOwnerFaxList = 0x102F;

std::string inQuotes(const std::string& printer) { return "\"" + printer + "\""; }

// Takes everything from the first occurrence of the given line to the end of the log, so an
// equality test also shows that nothing was called afterwards. The result is empty when the line
// is absent.
Lines callsFrom(const Lines& calls, const std::string& first) {
    for (auto it = calls.begin(); it != calls.end(); ++it)
        if (*it == first) return Lines(it, calls.end());
    return {};
}

}  // namespace

// Each test starts with two printers, A and B. a_ and b_ hold the names addPrinter returns, used
// in settings and calls, while outputOf and jobOf take the short names opt-a and opt-b.
class PrintOptionsTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // printers would be added to a half-made fixture.
        if (HasFatalFailure()) return;
        a_ = addPrinter("opt-a");
        b_ = addPrinter("opt-b");
    }
    // Both print buttons on printer A, fitted to the page.
    void startOnA() { start(printSettings(kPrint1, a_, 0) + printSettings(kPrint3, a_, 0)); }

    std::string a_;
    std::string b_;
};

TEST_F(PrintOptionsTest, OkKeepsThePrinterAndStoresItsSettingsForTheButton) {
    struct Row {
        std::int32_t options;
        std::int32_t print;
        const char* edited;
    } rows[] = {
        {kOptions3, kPrint3, "0x2000004"},
        // The fifth print button keeps its settings as the others do.
        {kOptions5, kPrint5, "0x2000010"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edited);
        // Print button 1 gets the same printer but no settings of its own, so it can show at the
        // end that landscape stays with the other button.
        start(printSettings(kPrint1, a_, 0) + printSettings(row.print, a_, 0));
        testprint::SetupSeen seen;
        {
            // The driver has to exist before the dispatch, since its thread answers the dialog the
            // dispatch opens; what it saw is copied out before it goes. An empty pick leaves the
            // printer as it is.
            PrintSetupDriver user({.ok = true, .pick = {}, .landscape = true});
            EXPECT_EQ(0, fctl_.dispatch(row.options));
            seen = user.seen();
        }
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(a_, seen.selected) << "the dialog opens on the button's printer";
        EXPECT_TRUE(contains(seen.printers, b_));
        const std::string edited = row.edited;
        // The printer's name is written back even though the user chose no other, and that write
        // must be the last call.
        EXPECT_EQ((Lines{"SetFunction " + edited, "GetQDBtnItem", "SetQDBtnItem_Str " + edited + " PrtDriverName=" + inQuotes(a_)}),
                  callsFrom(fctl_.calls(), "SetFunction " + edited));

        // Removes the output left by the previous row, so the job read next cannot be the old one.
        DeleteFileA(outputOf("opt-a").c_str());
        ASSERT_EQ(0, fctl_.dispatch(row.print));
        testprint::PrintedJob job = jobOf("opt-a");
        EXPECT_EQ("Landscape", job.orientation);
        // Landscape letter at 300 dpi is 3300 x 2550: the width still touches the edge.
        EXPECT_EQ(std::vector<testprint::DrawnImage>(scanto_test::kSheets,
                                                     {1, 1, 3300, 3300 * kPageHeight / kPageWidth}),
                  job.images);
        EXPECT_TRUE(contains(lastPrintLines(fctl_.traceTexts()),
                             "\tQD3 FCtl\t Print DeviceContext Create. DEVMODE-Parameter has set."));

        // The other print button keeps its own (no) settings.
        DeleteFileA(outputOf("opt-a").c_str());
        ASSERT_EQ(0, fctl_.dispatch(kPrint1));
        EXPECT_EQ("Portrait", jobOf("opt-a").orientation);
    }
}

// The settings record keeps 31 characters of a printer's name; Windows matches a record to
// its printer on that part.
TEST_F(PrintOptionsTest, SettingsHoldForANameLongerThanTheRecordKeeps) {
    const std::string printer = addPrinter("opt-long-printer-name-beyond-the-record");
    // A name of 32 characters is the first that the record's 31 cannot hold; a shorter one would
    // pass without testing the cut.
    ASSERT_GE(printer.size(), 32u);
    start(printSettings(kPrint3, printer, 0));
    {
        PrintSetupDriver user({.ok = true, .pick = {}, .landscape = true});
        EXPECT_EQ(0, fctl_.dispatch(kOptions3));
        EXPECT_TRUE(user.seen().shown);
    }
    ASSERT_EQ(0, fctl_.dispatch(kPrint3));
    EXPECT_EQ("Landscape", jobOf("opt-long-printer-name-beyond-the-record").orientation);
    EXPECT_FALSE(contains(lastPrintLines(fctl_.traceTexts()), "\tQD3 FCtl\t DEVMODE-Parameter has not set."));

    // Print Setup opens on the settings kept: an OK without a change keeps landscape.
    {
        PrintSetupDriver user({.ok = true, .pick = {}, .landscape = false});
        EXPECT_EQ(0, fctl_.dispatch(kOptions3));
    }
    // Without this the landscape job printed above could be read again and hide a second print
    // that lost the settings.
    DeleteFileA(outputOf("opt-long-printer-name-beyond-the-record").c_str());
    ASSERT_EQ(0, fctl_.dispatch(kPrint3));
    EXPECT_EQ("Landscape", jobOf("opt-long-printer-name-beyond-the-record").orientation);
}

TEST_F(PrintOptionsTest, ChosenPrinterBecomesTheButtonsPrinter) {
    startOnA();
    {
        PrintSetupDriver user({.ok = true, .pick = b_, .landscape = true});
        EXPECT_EQ(0, fctl_.dispatch(kOptions1));
        EXPECT_TRUE(user.seen().shown);
    }
    EXPECT_EQ("SetQDBtnItem_Str 0x2000001 PrtDriverName=" + inQuotes(b_), fctl_.calls().back());
    ASSERT_EQ(0, fctl_.dispatch(kPrint1));
    EXPECT_EQ("Landscape", jobOf("opt-b").orientation);
    EXPECT_FALSE(jobOf("opt-a").read) << "nothing printed on the old printer";
}

TEST_F(PrintOptionsTest, CancelWritesTheRecordWithTheNameUnchanged) {
    startOnA();
    {
        // Both another printer and landscape are chosen before Cancel, so the checks below can
        // tell that neither survives: the call still writes A, and the job is Portrait.
        PrintSetupDriver user({.ok = false, .pick = b_, .landscape = true});
        EXPECT_EQ(0, fctl_.dispatch(kOptions1));
        EXPECT_TRUE(user.seen().shown);
    }
    EXPECT_EQ("SetQDBtnItem_Str 0x2000001 PrtDriverName=" + inQuotes(a_), fctl_.calls().back());
    ASSERT_EQ(0, fctl_.dispatch(kPrint1));
    EXPECT_EQ("Portrait", jobOf("opt-a").orientation);
    EXPECT_TRUE(contains(lastPrintLines(fctl_.traceTexts()), "\tQD3 FCtl\t DEVMODE-Parameter has not set."));
}

TEST_F(PrintOptionsTest, SettingsOfAnotherPrinterAreNotUsed) {
    startOnA();
    {
        PrintSetupDriver user({.ok = true, .pick = {}, .landscape = true});
        fctl_.dispatch(kOptions1);
    }
    // Changes the button's printer without Print Setup, so the settings kept for A now meet a
    // button on B.
    setButtonPrinter(kPrint1, b_);
    ASSERT_EQ(0, fctl_.dispatch(kPrint1));
    EXPECT_EQ("Portrait", jobOf("opt-b").orientation);
    const Lines trace = lastPrintLines(fctl_.traceTexts());
    // This line appears even though the settings are left out, so it is no proof that they were
    // used; the next line and the Portrait job show that they were not.
    EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t Print DeviceContext Create. DEVMODE-Parameter has set."));
    EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t DEVMODE-Parameter has not set."));

    // Print Setup for the button opens on B, not on A's settings.
    testprint::SetupSeen seen;
    {
        PrintSetupDriver user({.ok = false, .pick = {}, .landscape = false});
        fctl_.dispatch(kOptions1);
        seen = user.seen();
    }
    EXPECT_EQ(b_, seen.selected);
}

// Adds a fax printer and a panel list holding only that one. As A and B are installed as well, a
// narrowed dialog list can be told from the full one.
class FaxOptionsTest : public PrintOptionsTest {
protected:
    void SetUp() override {
        PrintOptionsTest::SetUp();
        if (HasFatalFailure()) return;
        fax_ = addPrinter("opt-fax");
        // The panel's own list of fax drivers.
        ownerList_ = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, fctl_.window(),
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOwnerFaxList)), nullptr, nullptr);
        ASSERT_NE(nullptr, ownerList_);
        SendMessageA(ownerList_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fax_.c_str()));
        // Adding a string does not select it; this makes the combo box show the fax printer as its
        // current entry.
        SendMessageA(ownerList_, CB_SETCURSEL, 0, 0);
    }
    std::string fax_;
    HWND ownerList_ = nullptr;
};

TEST_F(FaxOptionsTest, ListIsNarrowedToThePanelsFaxDrivers) {
    start(printSettings(kFaxSend, fax_, 1));
    testprint::SetupSeen seen;
    {
        PrintSetupDriver user({.ok = true, .pick = {}, .landscape = true});
        EXPECT_EQ(0, fctl_.dispatch(kFaxOptions));
        seen = user.seen();
    }
    EXPECT_EQ((Lines{fax_}), seen.printers);
    EXPECT_EQ(fax_, seen.selected);
    EXPECT_EQ("SetQDBtnItem_Str 0x4000001 PrtDriverName=" + inQuotes(fax_), fctl_.calls().back());
    // The fax send keeps the settings made for it.
    ASSERT_EQ(0, fctl_.dispatch(kFaxSend));
    EXPECT_EQ("Landscape", jobOf("opt-fax").orientation);
}

TEST_F(FaxOptionsTest, ListStaysWhenNoChildShowsThePrinter) {
    // The button's printer is one the panel's list does not hold, since that list has only the fax
    // printer. Nothing matches to narrow by, so all three printers must stay in the dialog.
    start(printSettings(kFaxSend, tagged("not installed"), 1));
    testprint::SetupSeen seen;
    {
        PrintSetupDriver user({.ok = false, .pick = {}, .landscape = false});
        fctl_.dispatch(kFaxOptions);
        seen = user.seen();
    }
    EXPECT_TRUE(contains(seen.printers, a_));
    EXPECT_TRUE(contains(seen.printers, b_));
    EXPECT_TRUE(contains(seen.printers, fax_));
}
