// The status monitor's parameter text rewritten against printers installed in the prefix.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FilePrinters.h"
#include "fax_launch/DeviceSetting.h"
#include "model/ActionRecords.h"
#include "support/FixedText.h"

namespace {

// Driver and printer names carry the process id: printers belong to the whole prefix.
const std::string& processTag() {
    // Built on the first call and kept for the life of the process, whose id cannot change, so the
    // returned reference stays valid for every later caller.
    static const std::string tag = std::to_string(GetCurrentProcessId());
    return tag;
}
std::string alphaDriver() { return "Alpha 300 " + processTag(); }
std::string monoDriver() { return "Monochrome " + processTag(); }

// "%A" stands for the Alpha driver's name, "%M" for the Monochrome one's.
std::string expand(std::string text) {
    // The first pair spells out its type so that the list's element type can be deduced; the
    // second is then converted to it.
    for (const auto& [mark, name] : {std::pair{std::string("%A"), alphaDriver()}, {"%M", monoDriver()}}) {
        // The search resumes behind the inserted name, so inserted text is never scanned again.
        // With process id 42, "%A on %A" becomes "Alpha 300 42 on Alpha 300 42".
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + name.size()))
            text.replace(at, mark.size(), name);
    }
    return text;
}

struct PrinterSpec {
    std::string name;
    std::string driver;
    std::string port;
    // An empty optional installs the printer with a null comment pointer, which is not the same as
    // an empty comment.
    std::optional<std::string> comment;
};

// Printers added for one case and deleted again when it ends.
class InstalledPrinters {
public:
    InstalledPrinters() = default;
    // Each handle has one owner: a copy would delete and close the same printers a second time.
    InstalledPrinters(const InstalledPrinters&) = delete;
    InstalledPrinters& operator=(const InstalledPrinters&) = delete;
    // Also runs when a failed ASSERT leaves checkRow early, so printers added up to that point
    // still go. The check is non-fatal, so one failed deletion does not keep the others from being
    // tried, and every handle is closed either way.
    ~InstalledPrinters() {
        for (HANDLE printer : printers_) {
            EXPECT_TRUE(DeletePrinter(printer));
            ClosePrinter(printer);
        }
    }

    // Keeps the handle AddPrinterA returns, which the destructor needs for deleting. After a
    // failure nothing else runs before the return, so the caller can still read the reason with
    // GetLastError.
    bool add(const PrinterSpec& wanted) {
        PRINTER_INFO_2A info{};
        // PRINTER_INFO_2A has non-const pointers, hence the casts. They point into the caller's
        // spec, which must outlive the AddPrinterA call.
        info.pPrinterName = const_cast<char*>(wanted.name.c_str());
        info.pDriverName = const_cast<char*>(wanted.driver.c_str());
        info.pPortName = const_cast<char*>(wanted.port.c_str());
        info.pComment = wanted.comment ? const_cast<char*>(wanted.comment->c_str()) : nullptr;
        info.pPrintProcessor = const_cast<char*>("WinPrint");
        info.pDatatype = const_cast<char*>("RAW");
        HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
        if (printer) printers_.push_back(printer);
        return printer != nullptr;
    }

private:
    std::vector<HANDLE> printers_;
};

// The names of this process's printers, in the spooler's order.
std::vector<std::string> enumeratedOwnPrinters() {
    DWORD needed = 0;
    DWORD count = 0;
    // This call has no buffer and only asks for the size; its failure is expected and its result
    // ignored.
    EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> block(needed);
    std::vector<std::string> names;
    // Zero bytes needed means no printer at all. A failed second call gives an empty list too,
    // which checkRow reports as a mismatch unless its row installs nothing.
    if (needed == 0 || !EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, block.data(), needed, &needed, &count))
        return names;
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(block.data());
    for (DWORD i = 0; i < count; ++i) {
        // The name pointers lead into block, so each name is copied before block is freed on
        // return.
        const std::string name = printers[i].pPrinterName;
        if (name.find(processTag()) != std::string::npos) names.push_back(name);
    }
    return names;
}

// Passes the text through a field of kPathLen characters, since the rewriting is done in place in
// such a buffer, and reads the field back as a string.
std::string reformed(const std::string& text) {
    char commandLine[kPathLen];
    text::copyField(commandLine, text);
    DeviceSetting().ReformStatusMonitorCommandLine(commandLine);
    return std::string(text::fieldText(commandLine, kPathLen));
}

// Both drivers are installed once for the suite, while each case adds its own printers on top of
// them.
class StatusMonitorPrinters : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        driverError_ = file_printer::addPostScriptDriver(alphaDriver());
        // The second driver is tried only after the first succeeded, so an error from the first is
        // not overwritten.
        if (driverError_.empty()) driverError_ = file_printer::addPostScriptDriver(monoDriver());
    }
    // By now every case has deleted its printers, so none of them still uses a driver; Windows
    // refuses to delete a driver in use.
    static void TearDownTestSuite() {
        file_printer::deletePrinterDriver(alphaDriver());
        file_printer::deletePrinterDriver(monoDriver());
    }
    // A fatal failure here keeps the test body from running, so a missing driver shows its own
    // error in each case.
    void SetUp() override { ASSERT_EQ("", driverError_); }

    static inline std::string driverError_;
};

struct Row {
    const char* label;
    std::vector<PrinterSpec> printers;  // names, drivers and texts with %A and %M
    const char* text;
    const char* expected;
};

// A failed ASSERT leaves only this function: the printers of the row are deleted and the caller's
// loop goes on to the next row.
void checkRow(const Row& row) {
    SCOPED_TRACE(row.label);
    InstalledPrinters installed;
    std::vector<std::string> names;
    for (const PrinterSpec& wanted : row.printers) {
        const PrinterSpec expandedSpec{expand(wanted.name), expand(wanted.driver), wanted.port, wanted.comment};
        ASSERT_TRUE(installed.add(expandedSpec)) << expandedSpec.name << ": error " << GetLastError();
        names.push_back(expandedSpec.name);
    }
    // The cases are written for the spooler's order, which here is the order of the names.
    ASSERT_EQ(names, enumeratedOwnPrinters());
    EXPECT_EQ(expand(row.expected), reformed(expand(row.text)));
}

}  // namespace

TEST_F(StatusMonitorPrinters, PrinterOnTheDriverAndPortIsNamed) {
    // In the second row "(1 Hall)" is enumerated first, but its comment "shared" says nothing of a
    // port, so "(2 Desk)" with "USB printer" is expected. In the fourth, the printer commented
    // "USB" bears the driver's own name and is passed over for "(1 Hall)".
    const Row rows[] = {
        {"the installed printer replaces its driver", {{"%A (Office)", "%A", "USB001", "office"}},
         "%A on USB001 /SHOW", "%A (Office) on USB001 /SHOW"},
        {"a port comment wins over an earlier printer",
         {{"%A (1 Hall)", "%A", "USB001", "shared"}, {"%A (2 Desk)", "%A", "USB001", "USB printer"}},
         "%A on USB001 /SHOW", "%A (2 Desk) on USB001 /SHOW"},
        {"a comment naming the port counts",
         {{"%A (1 Hall)", "%A", "NE01:", std::nullopt}, {"%A (2 Desk)", "%A", "NE01:", "shared at NE01:"}},
         "%A on NE01: /SHOW", "%A (2 Desk) on NE01: /SHOW"},
        {"without port comments the first other name wins",
         {{"%A", "%A", "USB001", "USB"}, {"%A (1 Hall)", "%A", "USB001", std::nullopt},
          {"%A (2 Desk)", "%A", "USB001", "desk"}},
         "%A on USB001 /SHOW", "%A (1 Hall) on USB001 /SHOW"},
        {"other ports are passed over",
         {{"%A (1 Far)", "%A", "LPT1:", "LPT"}, {"%A (2 Desk)", "%A", "USB001", std::nullopt}},
         "%A on USB001 /SHOW", "%A (2 Desk) on USB001 /SHOW"},
        {"every occurrence, also after /SHOW", {{"%A (Office)", "%A", "USB001", "USB"}},
         "%A on USB001 /SHOW /M=%A", "%A (Office) on USB001 /SHOW /M=%A (Office)"},
    };
    for (const Row& row : rows) checkRow(row);
}

TEST_F(StatusMonitorPrinters, TextStaysWhenNoPrinterFits) {
    // The second row has a fitting printer installed, yet its text must stay: "Monochrome" itself
    // contains "on" ahead of the separate word.
    const Row rows[] = {
        {"a printer named like its driver", {{"%A", "%A", "USB001", "USB"}}, "%A on USB001 /SHOW",
         "%A on USB001 /SHOW"},
        {"an on inside a word", {{"%M (Office)", "%M", "USB001", "USB"}}, "%M on USB001 /SHOW",
         "%M on USB001 /SHOW"},
        {"no /SHOW", {{"%A (Office)", "%A", "USB001", "USB"}}, "%A on USB001", "%A on USB001"},
        {"no printer on the driver", {}, "%A on USB001 /SHOW", "%A on USB001 /SHOW"},
    };
    for (const Row& row : rows) checkRow(row);
}

TEST_F(StatusMonitorPrinters, RewriteThatWouldNotFitTheFieldIsNotApplied) {
    const std::string office = alphaDriver() + " (Office)";
    const std::string fitting = alphaDriver() + " on USB001 /SHOW";
    std::string text = fitting;
    std::size_t occurrences = 1;
    // Each replacement adds the 9 characters of " (Office)". With process id 1234 the text starts
    // at 30 characters and would become 39; with two occurrences it is 45 and would become 63. The
    // loop ends once the rewritten text would leave no room for the terminator.
    while (text.size() + occurrences * (office.size() - alphaDriver().size()) < kPathLen) {
        text += " " + alphaDriver();
        ++occurrences;
    }
    // The unrewritten text must itself still fit, or the last check would measure the copying into
    // the field instead.
    ASSERT_LT(text.size(), std::size_t{kPathLen});
    InstalledPrinters installed;
    ASSERT_TRUE(installed.add({office, alphaDriver(), "USB001", "USB"}));
    // Shows that this printer does replace the driver in a short text, so length alone explains
    // the unchanged long one.
    ASSERT_EQ(office + " on USB001 /SHOW", reformed(fitting));
    EXPECT_EQ(text, reformed(text));
}

TEST(StatusMonitorPortComment, AbsentTextsAreNoMatch) {
    // A null comment gives false, while a null port still lets "USB" and "LPT" match. The last row
    // shows that case counts.
    struct Row { const char* comment; const char* port; bool expected; } rows[] = {
        {nullptr, "USB001", false}, {"USB", nullptr, true}, {"LPT", nullptr, true},
        {"office", nullptr, false}, {"at NE01:", "NE01:", true}, {"usb", "USB001", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.comment ? row.comment : "(none)") + " / " + (row.port ? row.port : "(none)"));
        EXPECT_EQ(row.expected, DeviceSetting::IsPortComment(row.comment, row.port));
    }
}
