// KsImgPDF.dll through its entry points, bound by name as the library binds them. The PDFs
// it writes land in KSIMGPDF_OUT_DIR, where ksimgpdf_pdf_check reads them with PDF tools.
#include <gtest/gtest.h>

#include <windows.h>

#include <KsImgPDF.h>

#include <array>
#include <string>

#include "TestEnv.h"
#include "TestPages.h"
#include "imaging/Imaging.h"
#include "support/ModuleBinding.h"

using testenv::ScopedEnv;
using testenv::ScratchDir;

namespace {

// Loads KsImgPDF.dll, binds its entry points by name and drives them through open, write and
// close, where 0 means failure and anything else success. The DLL keeps the open PDF between
// calls, so a test that opens one has to close it before it can open another. The fixture makes
// one colour and one grey JPEG per test as page input. Failures are forced through the
// KSIMGPDF_FAIL environment variable, set for the length of a scope.
enum class PdfEntry { KSIMGPDF_ENTRIES(FCTL_ENTRY_ID) };
// Built from the same list as the enum, so an enumerator's value is the index of its name.
constexpr std::array kPdfEntries = {KSIMGPDF_ENTRIES(FCTL_ENTRY_NAME)};

// Deletes what an earlier run left under the name, so that a file found later was written by this
// run. An output folder that already exists is no problem, as the result of creating it is
// ignored.
std::string outputPath(const std::string& name) {
    std::string dir = KSIMGPDF_OUT_DIR;
    for (char& c : dir)
        if (c == '/') c = '\\';
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string path = testenv::joinPath(dir, name);
    DeleteFileA(path.c_str());
    return path;
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class KsImgPdf : public ::testing::Test {
protected:
    void SetUp() override {
        module = win::loadModule(testenv::joinPath(testenv::binDir(), "KsImgPDF.dll").c_str());
        ASSERT_TRUE(module);
        entries.bindMissing(module.get());
        // A fatal failure in SetUp keeps the test body from running, so no test calls through an
        // unbound entry.
        ASSERT_TRUE(entries.allRequiredBound());
        // Integer division gives 310 x 438 here and 212 x 275 for the grey page. writeColour and
        // writeGrey repeat these numbers and must change with them, since a size that differs from
        // the JPEG's is refused.
        colour = jpeg("colour.jpg", 24, 2480 / 8, 3508 / 8, 300);
        grey = jpeg("grey.jpg", 8, 1700 / 8, 2200 / 8, 200);
    }

    std::string jpeg(const std::string& name, int bits, std::int32_t width, std::int32_t height, std::int32_t dpi) {
        imaging::Bitmap page = testpages::ramps(bits, width, height);
        page.xResolution = page.yResolution = dpi;
        const std::string path = scratch.file(name);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(imaging::Success,
                  imaging::L_SaveFile(path.c_str(), page, imaging::FormatJpeg, 0, 30, 1, {}));
        return path;
    }

    int open(const std::string& path) { return entries.get<PFN_KsImgPdfOpen>(PdfEntry::KsImgPdfOpen)(path.c_str()); }
    int write(const std::string& path, const IMGFILE_INFO& info) {
        return entries.get<PFN_KsImgPdfFileWrite>(PdfEntry::KsImgPdfFileWrite)(path.c_str(), &info);
    }
    int close() { return entries.get<PFN_KsImgPdfClose>(PdfEntry::KsImgPdfClose)(); }
    int writeColour() { return write(colour, {1, 310, 438, 300, 300}); }
    int writeGrey() { return write(grey, {1, 212, 275, 200, 200}); }

    ScratchDir scratch;
    win::UniqueModule module;
    win::EntryTable<PdfEntry, 3> entries{kPdfEntries};
    std::string colour, grey;
};

}  // namespace

TEST_F(KsImgPdf, EntryPointsCarryNoDecoration) {
    // The number after the @ is the argument bytes of a 32-bit stdcall function: two pointers make
    // 8 for KsImgPdfFileWrite.
    for (const char* decorated : {"KsImgPdfOpen@4", "KsImgPdfFileWrite@8", "KsImgPdfClose@0", "_KsImgPdfOpen@4"}) {
        SCOPED_TRACE(decorated);
        EXPECT_EQ(nullptr, GetProcAddress(module.get(), decorated));
    }
}

TEST_F(KsImgPdf, WritesATwoPagePdfFromJpegs) {
    const std::string pdf = outputPath("two-pages.pdf");
    ASSERT_NE(0, open(pdf));
    EXPECT_EQ(0, open(outputPath("second.pdf"))) << "one PDF at a time";
    EXPECT_FALSE(exists(outputPath("second.pdf")));
    EXPECT_NE(0, writeColour());
    EXPECT_NE(0, writeGrey());
    EXPECT_NE(0, close());
    EXPECT_TRUE(exists(pdf));
}

TEST_F(KsImgPdf, ForcedFailuresHitTheirCallOnly) {
    {
        ScopedEnv fail("KSIMGPDF_FAIL", "open");
        const std::string pdf = outputPath("forced-open.pdf");
        EXPECT_EQ(0, open(pdf));
        EXPECT_FALSE(exists(pdf));
        EXPECT_EQ(0, writeColour()) << "nothing open";
        EXPECT_NE(0, close()) << "closing nothing is no failure";
    }
    {
        // Only page 2 is refused. The refused page is not counted, so the next write is page 2
        // again and fails as well.
        ScopedEnv fail("KSIMGPDF_FAIL", "write:2");
        ASSERT_NE(0, open(outputPath("forced-second-page.pdf")));
        EXPECT_NE(0, writeColour());
        EXPECT_EQ(0, writeGrey());
        EXPECT_EQ(0, writeColour()) << "still page 2";
        EXPECT_NE(0, close());
    }
    {
        ScopedEnv fail("KSIMGPDF_FAIL", "close");
        ASSERT_NE(0, open(outputPath("forced-close.pdf")));
        EXPECT_NE(0, writeGrey());
        EXPECT_EQ(0, close());
        // The setting still says close here, so success shows that it strikes only when a PDF is
        // open.
        EXPECT_NE(0, close()) << "the failed close closed the PDF all the same";
    }
}

TEST_F(KsImgPdf, TheSettingIsReadAtEveryCall) {
    ASSERT_NE(0, open(outputPath("late-setting.pdf")));
    {
        // Without a page number the setting refuses any page. The PDF stays open through the
        // refusal and takes the same page once the scope has ended.
        ScopedEnv fail("KSIMGPDF_FAIL", "write");
        EXPECT_EQ(0, writeColour());
    }
    EXPECT_NE(0, writeColour());
    EXPECT_NE(0, close());
}

TEST_F(KsImgPdf, BadArgumentsAreFailures) {
    EXPECT_EQ(0, entries.get<PFN_KsImgPdfOpen>(PdfEntry::KsImgPdfOpen)(nullptr));
    EXPECT_EQ(0, open(scratch.file("no such folder\\x.pdf")));
    // A PDF must be open for the calls below, or they would fail for that reason and prove nothing
    // about their arguments.
    ASSERT_NE(0, open(outputPath("bad.pdf")));
    EXPECT_EQ(0, entries.get<PFN_KsImgPdfFileWrite>(PdfEntry::KsImgPdfFileWrite)(colour.c_str(), nullptr));
    EXPECT_EQ(0, entries.get<PFN_KsImgPdfFileWrite>(PdfEntry::KsImgPdfFileWrite)(nullptr, nullptr));
    EXPECT_EQ(0, write(colour, {1, 311, 438, 300, 300})) << "width not the JPEG's";
    EXPECT_EQ(0, write(scratch.file("missing.jpg"), {1, 310, 438, 300, 300}));
    // None of the refused pages closed the PDF, and closing it without a single page still
    // succeeds.
    EXPECT_NE(0, close());
}
