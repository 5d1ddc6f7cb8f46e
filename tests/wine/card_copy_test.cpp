// The card copy button end to end: layouts, date folders, file types, the destination's
// checks, and the shell's copy with its question before replacing a file.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "ScopedShortDate.h"
#include "files/FileCtrl.h"

using namespace card_test;

namespace {

constexpr std::int32_t kNoCardFiles = 0x401E12;

std::string today() {
    char stamp[kPathLen] = {};
    FileCtrl::GetDateStamp(stamp, sizeof stamp);
    return stamp;
}

class CardCopyTest : public CardTest {
protected:
    void putTwoFolders() {
        putOnCard("DCIM\\100ABCDE\\IMG_0001.JPG", "first");
        putOnCard("DCIM\\101ABCDE\\IMG_0002.jpg", "second");
        putOnCard("MISC\\notes.txt", "not a picture");
    }
};

TEST_F(CardCopyTest, KeepsTheCardsFoldersOptionallyUnderTodaysFolder) {
    putTwoFolders();
    for (int dated : {0, 1}) {
        SCOPED_TRACE(dated);
        testenv::removeTree(destination_);
        CopyOptions options;
        options.dateNamedFolder = dated;
        EXPECT_EQ(0, press(kCopy, options));
        const std::string under = dated ? today() + "\\" : "";
        EXPECT_EQ((Lines{under + "DCIM\\100ABCDE\\IMG_0001.JPG", under + "DCIM\\101ABCDE\\IMG_0002.jpg"}), copied());
        EXPECT_EQ("first", testenv::readFile(destination_ + "\\" + under + "DCIM\\100ABCDE\\IMG_0001.JPG"));
        const Lines trace = fctl_.traceTexts();
        EXPECT_TRUE(contains(trace, detail("Copy Source File Count is 2")));
        EXPECT_TRUE(contains(trace, detail("Found copy Source File-Path=K:\\DCIM\\100ABCDE\\IMG_0001.JPG")));
        EXPECT_TRUE(contains(copyPairs(), "K:\\DCIM\\101ABCDE\\IMG_0002.jpg -> " + destination_ + "\\" + under +
                                              "DCIM\\101ABCDE\\IMG_0002.jpg"));
        EXPECT_TRUE(contains(trace, detail("Start CLT File Copy.")));
        EXPECT_EQ((Lines{"Search_DeviceDrive \"MODEL\" \"VENDOR\""}), searchCalls());
    }
    EXPECT_EQ("first", testenv::readFile(std::string(kCard) + "DCIM\\100ABCDE\\IMG_0001.JPG")) << "the card stays";
}

TEST_F(CardCopyTest, SortsIntoFoldersOfTheFilesUtcDateInTheUsersOrder) {
    // 23:00 UTC: a day later east of Greenwich, so a local date would show.
    putOnCard("DCIM\\100ABCDE\\IMG_0001.JPG", "may", {2007, 5, 19, 23});
    putOnCard("DCIM\\101ABCDE\\IMG_0100.JPG", "june", {2007, 6, 2, 8});
    struct Row {
        const char* format;
        int fullDate;
        const char* may;
        const char* june;
    } rows[] = {
        {"yyyy/MM/dd", 1, "20070519", "20070602"}, {"dd/MM/yyyy", 1, "19052007", "02062007"},
        {"M/d/yyyy", 1, "05192007", "06022007"},   {"yyyy/MM/dd", 0, "200705", "200706"},
        {"dd/MM/yyyy", 0, "052007", "062007"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.format) + (row.fullDate ? " full" : " year and month"));
        testenv::ScopedShortDate format(row.format);
        testenv::removeTree(destination_);
        CopyOptions options;
        options.folderMode = 1;
        options.fullDateName = row.fullDate;
        EXPECT_EQ(0, press(kCopy, options));
        Lines expected = {std::string(row.may) + "\\IMG_0001.JPG", std::string(row.june) + "\\IMG_0100.JPG"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, copied());
        const Lines trace = fctl_.traceTexts();
        EXPECT_TRUE(contains(trace, in("Cardloft::MakeTimeStampFolderPath")));
        EXPECT_TRUE(contains(trace, detail("Time-Stamp-FolderName=" + std::to_string(row.fullDate) + ".")));
    }
}

TEST_F(CardCopyTest, FileTypesByExtensionInAnyCase) {
    for (const char* name : {"PHOTO.JPEG", "a.jpg", "b.TIFF", "c.Tif", "d.BMP", "e.pdf", "movie.avi", "README"})
        putOnCard(std::string("DCIM\\") + name, name);
    struct Row {
        const char* what;
        CopyOptions options;
        Lines copied;
    } rows[] = {
        {"jpeg", {.jpg = 1}, {"DCIM\\PHOTO.JPEG", "DCIM\\a.jpg"}},
        {"tiff and bmp", {.bmp = 1, .jpg = 0, .tif = 1}, {"DCIM\\b.TIFF", "DCIM\\c.Tif", "DCIM\\d.BMP"}},
        {"pdf", {.jpg = 0, .pdf = 1}, {"DCIM\\e.pdf"}},
        {"all files, no extension too",
         {.allFiles = 1, .jpg = 0},
         {"DCIM\\PHOTO.JPEG", "DCIM\\README", "DCIM\\a.jpg", "DCIM\\b.TIFF", "DCIM\\c.Tif", "DCIM\\d.BMP",
          "DCIM\\e.pdf", "DCIM\\movie.avi"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testenv::removeTree(destination_);
        EXPECT_EQ(0, press(kCopy, row.options));
        EXPECT_EQ(row.copied, copied());
    }
}

TEST_F(CardCopyTest, DeepMissingDestinationIsCreated) {
    putTwoFolders();
    destination_ = fctl_.dir().file("a\\b\\c\\Photos");
    EXPECT_EQ(0, press(kCopy));
    EXPECT_EQ(2u, copied().size());
    EXPECT_TRUE(contains(fctl_.traceTexts(), detail("Copy Target Folder is not exist. Make Folder.")));
}

TEST_F(CardCopyTest, NothingToCopyEndsBeforeAnyList) {
    for (bool somethingElse : {false, true}) {
        SCOPED_TRACE(somethingElse ? "no file of the chosen types" : "empty card");
        if (somethingElse) putOnCard("DCIM\\movie.avi", "avi");
        EXPECT_EQ(kNoCardFiles, press(kCopy));
        const Lines trace = fctl_.traceTexts();
        EXPECT_TRUE(contains(trace, error(" Media Card file not found.")));
        EXPECT_FALSE(contains(trace, detail("Make Copy Source File List.")));
        EXPECT_FALSE(contains(trace, detail("Start CLT File Copy.")));
    }
}

TEST_F(CardCopyTest, ChecksOfCardAndDestination) {
    putTwoFolders();
    struct Row {
        const char* what;
        const char* drive;
        std::string destination;
        std::int32_t button;
        std::int32_t result;
        std::string line;  // empty: no error line at all
    } rows[] = {
        {"no card in the slot", kEmptySlot, destination_, kCopy, 0x401D02, ""},
        {"no card, copy and view", kEmptySlot, destination_, kCopyAndView, 0x401D02, ""},
        {"destination refuses files", kCard, kReadOnlyDrive, kCopy, 0x400E0E, "Can not access Target Folder."},
        {"copy and view: destination refuses files", kCard, kReadOnlyDrive, kCopyAndView, 0x401008,
         "Can not access Target Folder."},
        {"destination cannot be made", kCard, "R:\\new\\Photos", kCopy, 0x400E0C, "Make Folder Failed."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testenv::ScopedEnv drive("KSQDSRCH_DRIVE", std::string(row.drive));
        destination_ = row.destination;
        EXPECT_EQ(row.result, press(row.button, {}, "[Applications]\nCLTApplication.0x31 = C:\\PageManager.exe\n"));
        const Lines trace = fctl_.traceTexts();
        const Lines errors = withPrefix(trace, error(""));
        EXPECT_EQ(row.line.empty() ? Lines{} : Lines{row.line}, errors);
        EXPECT_TRUE(contains(trace, out("Cardloft::CopyCLTtoFolder")));
        EXPECT_FALSE(contains(trace, detail("Start CLT File Copy.")));
    }
}

// Same names from two card folders meet in one date folder.
class SameNamesTest : public CardCopyTest {
protected:
    void SetUp() override {
        CardCopyTest::SetUp();
        putOnCard("DCIM\\100ABCDE\\IMG_0001.JPG", "from 100");
        putOnCard("DCIM\\101ABCDE\\IMG_0001.JPG", "from 101");
        options_.folderMode = 1;
        options_.fullDateName = 1;
    }
    std::string copy() const { return testenv::readFile(destination_ + "\\" + folder_ + "\\IMG_0001.JPG"); }
    // The content of the card file listed first or last, as the file system ordered them.
    std::string listed(bool last) const {
        const Lines sources = withPrefix(fctl_.traceTexts(), detail("Copy Source File-Path      = "));
        EXPECT_EQ(2u, sources.size());
        return sources.size() == 2 ? testenv::readFile(last ? sources[1] : sources[0]) : "";
    }

    CopyOptions options_;
    testenv::ScopedShortDate format_{"yyyy/MM/dd"};
    std::string folder_ = "20070519";
};

TEST_F(SameNamesTest, OverwriteReplacesWithoutAsking) {
    options_.overWrite = 1;
    EXPECT_EQ(0, press(kCopy, options_));
    EXPECT_EQ((Lines{folder_ + "\\IMG_0001.JPG"}), copied());
    EXPECT_EQ(listed(true), copy());
}

TEST_F(SameNamesTest, WithoutOverwriteTheShellAsks) {
    struct Row {
        const char* what;
        int button;
        bool replaced;
        bool failureTraced;  // the shell's answer was not success
    } rows[] = {
        {"yes", IDYES, true, false},
        {"no", IDNO, false, true},
        {"cancel", IDCANCEL, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testenv::removeTree(destination_);
        Answerer answerer(row.button, 1);
        EXPECT_EQ(0, press(kCopy, options_));
        EXPECT_TRUE(answerer.answeredAll());
        EXPECT_EQ(listed(row.replaced), copy());
        const Lines failures =
            withPrefix(fctl_.traceTexts(), error("Copy File  not succeed. SHFileOperation Return = "));
        EXPECT_EQ(row.failureTraced ? 1u : 0u, failures.size());
    }
}

TEST_F(CardCopyTest, ExistingDestinationFileIsKeptUnlessTheUserSaysYes) {
    putOnCard("DCIM\\100ABCDE\\IMG_0001.JPG", "new");
    const std::string existing = destination_ + "\\DCIM\\100ABCDE\\IMG_0001.JPG";
    for (int button : {IDNO, IDYES}) {
        SCOPED_TRACE(button);
        ASSERT_EQ(0, FileCtrl::MakeFolder((destination_ + "\\DCIM\\100ABCDE").c_str()));
        testenv::writeFile(existing, "old");
        Answerer answerer(button, 1);
        EXPECT_EQ(0, press(kCopy));
        EXPECT_TRUE(answerer.answeredAll());
        EXPECT_EQ(button == IDYES ? "new" : "old", testenv::readFile(existing));
    }
}

TEST_F(CardCopyTest, FailedShellCopyIsTracedAndNotReported) {
    putTwoFolders();
    // The shell cannot read a file held open without sharing.
    const std::string locked = std::string(kCard) + "DCIM\\101ABCDE\\IMG_0002.jpg";
    HANDLE hold = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    EXPECT_EQ(0, press(kCopy));
    CloseHandle(hold);
    EXPECT_EQ(1u, withPrefix(fctl_.traceTexts(), error("Copy File  not succeed. SHFileOperation Return = ")).size());
}

}  // namespace
