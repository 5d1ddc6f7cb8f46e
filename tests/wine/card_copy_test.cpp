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
constexpr std::int32_t kCardCopyFailed = 0x401011;
constexpr std::int32_t kCopyFolderRefused = 0x400E07;
constexpr std::int32_t kCardFileTimeUnread = 0x401016;

// The card's folder by the Z: drive, the Linux root (tools/setup-prefix.sh puts it beside bin).
std::string cardPathOnZ() {
    const std::string bin = testenv::binDir();
    return bin.substr(0, bin.find_last_of('\\')) + "\\card-drive";
}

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
        // This Wine's shell stops the whole copy at a No as at a Cancel: the copy is not whole.
        EXPECT_EQ(row.failureTraced ? kCardCopyFailed : 0, press(kCopy, options_));
        EXPECT_TRUE(answerer.answeredAll());
        EXPECT_EQ(listed(row.replaced), copy());
        const Lines failures =
            withPrefix(fctl_.traceTexts(), error("Copy File  not succeed. SHFileOperation Return = "));
        EXPECT_EQ(row.failureTraced ? 1u : 0u, failures.size());
    }
}

TEST_F(CardCopyTest, ExistingDestinationFileIsKeptUnlessTheUserSaysYes) {
    putOnCard("DCIM\\100ABCDE\\IMG_0001.JPG", "newer");
    const std::string existing = destination_ + "\\DCIM\\100ABCDE\\IMG_0001.JPG";
    for (int button : {IDNO, IDYES}) {
        SCOPED_TRACE(button);
        ASSERT_EQ(0, FileCtrl::MakeFolder((destination_ + "\\DCIM\\100ABCDE").c_str()));
        testenv::writeFile(existing, "old");
        Answerer answerer(button, 1);
        EXPECT_EQ(button == IDYES ? 0 : kCardCopyFailed, press(kCopy));
        EXPECT_TRUE(answerer.answeredAll());
        // Kept, though its size differs from the card's file: it was there before the copy.
        EXPECT_EQ(button == IDYES ? "newer" : "old", testenv::readFile(existing));
    }
}

// A failed shell copy is reported, and the trace names every file it did not copy whole. The
// date folders come from the walk's record of the files: a file held open no longer stops the
// date step (0x401016 before), the shell then cannot read it.
TEST_F(CardCopyTest, FailedShellCopyIsReportedWithWhatItDidNotCopy) {
    for (int folderMode : {0, 1}) {
        SCOPED_TRACE(folderMode ? "date folders" : "card folders");
        testenv::removeTree(destination_);
        putTwoFolders();
        // The shell cannot read a file held open without sharing.
        const std::string locked = std::string(kCard) + "DCIM\\101ABCDE\\IMG_0002.jpg";
        HANDLE hold = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, hold);
        EXPECT_EQ(kCardCopyFailed, press(kCopy, {.folderMode = folderMode, .fullDateName = 1}));
        CloseHandle(hold);
        const Lines errors = withPrefix(fctl_.traceTexts(), error(""));
        EXPECT_EQ(1u, withPrefix(errors, "Copy File  not succeed. SHFileOperation Return = ").size());
        EXPECT_TRUE(contains(errors, "Not copied: \"" + locked + "\".")) << testing::PrintToString(errors);
        for (const std::string& file : copied())
            EXPECT_EQ(file.find("IMG_0001") != std::string::npos ? 5u : 0u, testenv::readFile(destination_ + "\\" + file).size());
    }
}

// A destination that runs full mid-copy: a tmpfs of 256 KB as drive Y:, mounted from the
// Linux side (skipped where the machine allows no mount). The file the shell cut short is
// removed; every other file is whole or named as not copied.
TEST_F(CardCopyTest, FullDestinationLeavesNoCutShortCopy) {
    const std::string disk = "\"$WINEPREFIX/../card-full-disk\"";
    const std::string drive = "\"$WINEPREFIX/dosdevices/y:\"";
    struct Unmount {
        std::string script;
        ~Unmount() { onLinuxSide(script); }
    } unmount{"rm -f " + drive + "; umount " + disk + " 2>/dev/null; rmdir " + disk + " 2>/dev/null; true"};
    onLinuxSide("mkdir -p " + disk + " && mount -t tmpfs -o size=256k fctl-card-full " + disk + " && ln -sfn " + disk +
                " " + drive + "; true");
    if (GetFileAttributesA("Y:\\") == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no tmpfs mount allowed here";
    const Lines sources = {"DCIM\\A\\IMG_0001.JPG", "DCIM\\B\\IMG_0002.JPG", "DCIM\\C\\IMG_0003.JPG"};
    putOnCard(sources[0], std::string(100000, 'a'));
    putOnCard(sources[1], std::string(300000, 'b'));
    putOnCard(sources[2], std::string(10000, 'c'));
    destination_ = "Y:\\Photos";
    EXPECT_EQ(kCardCopyFailed, press(kCopy));
    const Lines errors = withPrefix(fctl_.traceTexts(), error(""));
    EXPECT_TRUE(contains(errors, "Not copied whole, the cut-short copy is removed: \"Y:\\Photos\\" + sources[1] + "\"."))
        << testing::PrintToString(errors);
    const Lines left = copied();
    EXPECT_FALSE(contains(left, sources[1]));
    for (const std::string& file : sources) {
        SCOPED_TRACE(file);
        if (contains(left, file)) {
            EXPECT_EQ(testenv::readFile(std::string(kCard) + file), testenv::readFile(destination_ + "\\" + file));
        } else if (file != sources[1]) {
            EXPECT_TRUE(contains(errors, "Not copied: \"" + std::string(kCard) + file + "\"."));
        }
    }
}

// Names the card's own file system allows: never joined into a destination when they would
// reach outside it, never handed to the shell when Windows cannot create them; the rest is
// copied.
TEST_F(CardCopyTest, NamesThatCannotBeCopiedAreSkippedAndTheRestCopied) {
    const std::string escape = "card-escape-" + std::to_string(GetCurrentProcessId()) + ".jpg";
    const std::string outside = fctl_.dir().path() + "\\..\\" + escape;
    onLinuxSide("mkdir -p DCIM/sub 'DCIM/..\\..\\..' && echo root >" + escape + " && cd DCIM && echo ok >ok.jpg && "
                "for n in '..\\..\\..\\" + escape + "' 'a\\b.jpg' 'c:d.jpg' 'trail.jpg.' 'blank.jpg ' 'CON.jpg' "
                "'x<y.jpg' 't?.jpg' \"$(printf 'tab\\t.jpg')\" \"$(printf '\\320\\266.jpg')\"; do echo bad >\"$n\"; done && "
                "echo inside >'..\\..\\../in.jpg'");
    // Every type, or the names with a trailing dot or blank would not count as pictures.
    EXPECT_EQ(0, press(kCopy, {.overWrite = 1, .allFiles = 1}));
    EXPECT_EQ((Lines{"DCIM\\ok.jpg", escape}), copied());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(outside.c_str())) << "written outside the destination";
    DeleteFileA(outside.c_str());
    const Lines trace = fctl_.traceTexts();
    const Lines unsafe = withPrefix(trace, detail("Name reaches outside its folder, not copied: K:\\DCIM\\"));
    EXPECT_EQ((Lines{"..\\..\\..", "..\\..\\..\\" + escape, "a\\b.jpg", "c:d.jpg"}),
              [&] { Lines sorted = unsafe; std::sort(sorted.begin(), sorted.end()); return sorted; }());
    const Lines notCreatable = withPrefix(trace, detail("Name Windows cannot create, not copied: K:\\DCIM\\"));
    EXPECT_EQ(7u, notCreatable.size()) << testing::PrintToString(notCreatable);
}

// 90 nested folders of two characters take the paths past MAX_PATH, and a link leads back
// to the card's root: the pairs that fit are copied, every other file is named or lies in
// the one folder named as too deep, and the link is not followed.
TEST_F(CardCopyTest, WorstTreesAreCopiedAsFarAsTheShellsPathsReach) {
    onLinuxSide("mkdir -p DCIM && ln -s .. DCIM/loop && d=DCIM && for i in $(seq 90); do d=$d/ab; "
                "[ $((i % 10)) = 0 ] && { mkdir -p $d; echo $i >$d/IMG_$i.JPG; }; done; true");
    EXPECT_EQ(0, press(kCopy));
    const Lines files = copied();
    EXPECT_FALSE(files.empty());
    for (const std::string& file : files) EXPECT_LT((destination_ + "\\" + file).size(), std::size_t{MAX_PATH});
    const Lines trace = fctl_.traceTexts();
    EXPECT_TRUE(contains(trace, detail("Folder is a link, not entered: K:\\DCIM\\loop")));
    std::string folder = "DCIM";
    std::size_t named = 0, tooDeep = std::string::npos;
    for (int depth = 1; depth <= 90; ++depth) {
        folder += "\\ab";
        if (contains(trace, detail("Path too long, not copied: K:\\" + folder))) tooDeep = std::min<std::size_t>(tooDeep, depth);
        if (depth % 10 || static_cast<std::size_t>(depth) >= tooDeep) continue;
        const std::string file = folder + "\\IMG_" + std::to_string(depth) + ".JPG";
        const bool wasCopied = contains(files, file);
        const bool wasNamed = contains(trace, detail("Path too long, not copied: K:\\" + file));
        EXPECT_NE(wasCopied, wasNamed) << file;
        named += wasNamed;
    }
    EXPECT_EQ(83u, tooDeep) << "K:\\DCIM and 83 levels with \\*.* reach 260 characters";
    EXPECT_EQ(files.size() + named, 8u);
}

// A destination on the card would copy the earlier copies again at every press; one the
// library cannot take as written would be read as some other folder.
TEST_F(CardCopyTest, DestinationsRefusedBeforeAnythingIsCopied) {
    struct Row {
        const char* what;
        std::string destination;
        int folderMode;
        std::string line;
    } rows[] = {
        {"on the card", "K:\\backup", 0, "Copy Target Folder is on the Media Card: \"K:\\backup\"."},
        {"on the card, date folders", "K:\\backup", 1, "Copy Target Folder is on the Media Card: \"K:\\backup\"."},
        {"the card's root", "K:\\", 0, "Copy Target Folder is on the Media Card: \"K:\\\"."},
        {"the card by another drive letter", cardPathOnZ() + "\\backup\\deeper", 0,
         "Copy Target Folder is on the Media Card: \"" + cardPathOnZ() + "\\backup\\deeper\"."},
        {"a device path", "\\\\?\\" + destination_, 0,
         "Copy Target Folder cannot be used as written: \"\\\\?\\" + destination_ + "\"."},
        {"relative to the host's folder", "Photos", 0, "Copy Target Folder cannot be used as written: \"Photos\"."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clearCard();
        putOnCard("DCIM\\IMG_0001.JPG", "one");
        destination_ = row.destination;
        for (int pressNo = 0; pressNo < 2; ++pressNo)
            EXPECT_EQ(kCopyFolderRefused, press(kCopy, {.folderMode = row.folderMode}));
        EXPECT_EQ((Lines{"DCIM\\IMG_0001.JPG"}), filesUnder("K:"));
        EXPECT_EQ((Lines{row.line}), withPrefix(fctl_.traceTexts(), error("")));
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((hostFolder() + "\\IMG_0001.JPG").c_str()));
}

// The walk's time of a file before 1601 has no calendar date: the one way left to 0x401016.
// The card is a folder on a tmpfs, which keeps such times (ext4 does not).
TEST_F(CardCopyTest, FileTimeWithoutADateEndsTheCopy) {
    const std::string shm = "/dev/shm/fctl-card-" + std::to_string(GetCurrentProcessId());
    onLinuxSide("mkdir -p " + shm + "/DCIM && echo old >" + shm + "/DCIM/IMG_0001.JPG && touch -d '1500-01-01 12:00 UTC' " +
                shm + "/DCIM/IMG_0001.JPG && ln -sfn " + shm + " \"$WINEPREFIX/dosdevices/t:\"");
    testenv::ScopedEnv drive("KSQDSRCH_DRIVE", std::string("T:\\"));
    const std::int32_t result = press(kCopy, {.folderMode = 1});
    onLinuxSide("rm -rf " + shm + " \"$WINEPREFIX/dosdevices/t:\"");
    EXPECT_EQ(kCardFileTimeUnread, result);
    EXPECT_TRUE(copied().empty());
    EXPECT_FALSE(contains(fctl_.traceTexts(), detail("Start CLT File Copy.")));
}

}  // namespace
