// The PC-Fax send brings the panel back to the foreground once the fax is printed. The
// foreground belongs to the whole prefix, so this program runs alone: any other test's window
// coming up meanwhile would take it.
#include <gtest/gtest.h>

#include <vector>

#include "PrintFixture.h"

using namespace print_test;
using testprint::DrawnImage;

namespace {
constexpr std::int32_t kFaxSend = 0x4000001;
}  // namespace

TEST_F(PrintTest, FaxSendPrintsToTheFaxDriverAndBringsThePanelForward) {
    const std::string fax = addPrinter("fax");
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    start(printSettings(kFaxSend, fax, 0));
    ShowWindow(fctl_.window(), SW_SHOW);
    SetForegroundWindow(other);
    ASSERT_EQ(0, fctl_.dispatch(kFaxSend));
    const testprint::PrintedJob job = jobOf("fax");
    EXPECT_EQ(scanto_test::kSheets, job.pages);
    // The fax is always printed at actual size.
    EXPECT_EQ(std::vector<DrawnImage>(scanto_test::kSheets, {1, 1, kActualWidth, kActualHeight}), job.images);
    EXPECT_EQ(fctl_.window(), GetForegroundWindow());
    DestroyWindow(other);
}
