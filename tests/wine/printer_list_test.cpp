// The installed printers: the two-pass list and its hand-over to the data-control module at
// start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintFixture.h"
#include "print/PrinterCtrl.h"

using namespace print_test;
using Lines = std::vector<std::string>;

TEST_F(PrintTest, StartUpHandsEveryPrinterOverInOrder) {
    const std::string a = addPrinter("list-A");
    const std::string bb = addPrinter("list-Bb");
    start("");
    const Lines calls = fctl_.calls();
    // The whole call list is compared, so an extra, missing or reordered call fails the test.
    EXPECT_EQ((Lines{"InitQDParameter", "ClearPrtDrvName", "SetPrnDrvName \"" + a + "\"", "SetPrnDrvName \"" + bb + "\"",
                     "SetFixPrnDrvName", "SetFunction 0x1000002", "GetQDBtnItem"}),
              calls)
        << "the printers, then the OCR-language exchange";
    const Lines trace = fctl_.traceTexts();
    // Two printers at 260 bytes each make the 520 bytes traced here.
    EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t PrinterDriverName Malloced-Size=520"));
    EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t PrinterDriver-List DriverName=" + a));
    EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t PrinterDriver-List DriverName=" + bb));
    EXPECT_TRUE(contains(trace, "\tQD3 FCtl\t Transfer PrinterDriverNames To QD3-DataCtrl Module"));
}

// The counting pass finds one printer, so the room is 260 bytes. Two short names fit in that
// together, while two names of at least 159 characters need over 318, so the second must be left
// out and the count stay 1.
TEST_F(PrintTest, PrinterAddedBetweenThePassesStaysWithinTheRoom) {
    struct Row {
        const char* label;
        std::string first;
        std::string added;
        int listed;
    } rows[] = {
        {"a short name still fits", "between-A", "between-B", 2},
        {"a long name does not", "between-A" + std::string(150, 'a'), "between-B" + std::string(150, 'b'), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        file_printer::FilePrinters installed;
        ASSERT_TRUE(installed.add(tagged(row.first), driverName(), "/dev/null"));
        int count = 0;
        EXPECT_EQ(0, PrinterCtrl::SetInstalledPrinterDrivers(nullptr, 0, count));
        ASSERT_EQ(1, count);
        ASSERT_TRUE(installed.add(tagged(row.added), driverName(), "/dev/null"));
        // The 64 bytes after the room are guard bytes. The callee is told only about the room, so
        // a changed 0xAA there means it wrote too far.
        std::vector<char> buffer(count * 260 + 64, '\xAA');
        const std::size_t room = static_cast<std::size_t>(count) * 260;
        // Cleared so that the number checked below comes from the second pass and isn't left over
        // from the first.
        count = 0;
        EXPECT_EQ(0, PrinterCtrl::SetInstalledPrinterDrivers(buffer.data(), room, count));
        EXPECT_EQ(row.listed, count);
        EXPECT_EQ(tagged(row.first), std::string(buffer.data()));
        for (std::size_t i = room; i < buffer.size(); ++i) ASSERT_EQ('\xAA', buffer[i]) << "written past the room at " << i;
    }
}
