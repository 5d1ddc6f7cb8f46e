// FileCtrl and DateOrder against the real file system, locale and registry.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <future>
#include <vector>

#include "PathListBuffer.h"
#include "ScopedShortDate.h"
#include "TestEnv.h"
#include "model/ResultCode.h"
#include "files/DateOrder.h"
#include "files/FileCtrl.h"
#include "files/FileRemover.h"
#include "support/TraceLog.h"

using namespace testenv;

namespace {

// A fill byte that no expected text contains, so a byte the tested function left alone can be told
// from one it wrote, a zero included.
constexpr unsigned char kSentinel = 0xAA;

// True for files and folders alike, as the attributes are read in both cases; isFolder tells them
// apart.
bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The failure value has every bit set, the directory bit among them, so it must be ruled out
// before that bit is tested, or a missing path would pass for a folder.
bool isFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Gives bare names without their folder. A pattern that matches nothing and a folder that does not
// exist both give an empty list, so a caller cannot tell the two apart from the result.
std::vector<std::string> filesLike(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.emplace_back(entry.cFileName);
    while (FindNextFileA(find, &entry));
    FindClose(find);
    return names;
}

// Builds the name the tests expect, with the counter padded to five digits: base "Scan", counter 1
// and ".jpg" give "Scan_00001.jpg".
std::string counterName(const std::string& base, int counter, const char* extension) {
    char text[16];
    std::snprintf(text, sizeof text, "_%05d", counter);
    return base + text + extension;
}

// Each test gets its own scratch folder with a trace log and a destination folder in it. The log's
// path is in the environment before SetUp opens the trace, because the members are constructed
// first.
class FileCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The search folder has to be set before the trace is opened, so that a library loaded by
        // name from then on can be found among the test binaries.
        SetDllDirectoryA(binDir().c_str());
        DebugCallOpen("QYDSK");
        ASSERT_TRUE(CreateDirectoryA(dest_.c_str(), nullptr));
    }
    void TearDown() override {
        while (GetModuleHandleA("KsDbgOut.dll")) DebugCallClose();
        SetDllDirectoryA(nullptr);
    }
    std::vector<TraceLine> trace() const { return readTrace(dir_.file("trace.log")); }
    std::vector<std::string> texts() const { return traceTexts(trace()); }
    std::string inDest(const std::string& name) const { return joinPath(dest_, name); }
    void touch(const std::string& name, const std::string& content = "old") const {
        writeFile(inDest(name), content);
    }
    // Zeroes the whole structure before filling it, so fields not named here reach the code as
    // zero. With saveAs 0 the names get a date and a counter and avoid existing files; with 1 they
    // have no date and existing files are replaced.
    TargetInfo target(int saveAs) const {
        TargetInfo info{};
        std::snprintf(info.FinalFolderPath, sizeof info.FinalFolderPath, "%s", dest_.c_str());
        std::snprintf(info.FileNameFormat, sizeof info.FileNameFormat, "Scan");
        std::snprintf(info.Extern, sizeof info.Extern, ".jpg");
        info.SaveAs = saveAs;
        return info;
    }
    static std::string todayStamp() {
        char stamp[kPathLen];
        FileCtrl::GetDateStamp(stamp, sizeof stamp);
        return stamp;
    }

    // The order of these members matters: the log path and the destination are both built from the
    // scratch folder, which must therefore be constructed before them and is destroyed after them.
    ScratchDir dir_;
    ScopedEnv log_{"KSDBGOUT_LOG", dir_.file("trace.log")};
    std::string dest_ = dir_.file("dest");
};

}  // namespace

// The expected stamp is the short date's fields in their order, without separators. For 5 March
// 2007, "M/d/yyyy" gives 03052007, "yyyy/MM/dd" gives 20070305 and "d.M.yy" gives 050307: day and
// month are padded even where the format has single letters.
TEST_F(FileCtrlTest, DateStampFollowsTheUserShortDate) {
    struct Row {
        const char* format;
        const char* shape;  // printf of year, month, day in the stamp's order
        bool twoDigitYear;
        bool yearFirst;
        bool dayFirst;
    } rows[] = {
        {"M/d/yyyy", "%02d%02d%04d", false, false, false},
        {"yyyy/MM/dd", "%04d%02d%02d", false, true, false},
        {"d.M.yy", "%02d%02d%02d", true, false, true},
    };
    // One scope covers the whole loop and set only switches the format within it, so the rows need
    // no scope of their own.
    ScopedShortDate shortDate(rows[0].format);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        shortDate.set(row.format);
        std::string stamp, expected;
        for (int attempt = 0; attempt < 2; ++attempt) {  // around midnight the day may turn
            SYSTEMTIME before, after;
            GetLocalTime(&before);
            stamp = todayStamp();
            GetLocalTime(&after);
            // The stamp could belong to either day when the date changes between the two readings,
            // so the attempt is dropped. Were the second dropped as well, expected would stay
            // empty and not match a real stamp.
            if (before.wDay != after.wDay) continue;
            const int year = row.twoDigitYear ? before.wYear % 100 : before.wYear;
            char text[16];
            if (row.yearFirst)
                std::snprintf(text, sizeof text, row.shape, year, before.wMonth, before.wDay);
            else if (row.dayFirst)
                std::snprintf(text, sizeof text, row.shape, before.wDay, before.wMonth, year);
            else
                std::snprintf(text, sizeof text, row.shape, before.wMonth, before.wDay, year);
            expected = text;
            break;
        }
        EXPECT_EQ(expected, stamp);
    }
}

// The stamp for this format has eight digits and needs a ninth byte for its terminator. A size of
// 8 must therefore give an empty string, not a shortened date, and a size of 9 the full stamp.
TEST_F(FileCtrlTest, DateStampIsEmptyWhenItDoesNotFit) {
    ScopedShortDate shortDate("yyyy/MM/dd");
    char stamp[12];
    std::memset(stamp, kSentinel, sizeof stamp);
    FileCtrl::GetDateStamp(stamp, 8);
    EXPECT_STREQ("", stamp);
    // The first byte past the stated size must keep its fill. The cast is needed because plain
    // char is signed here: the stored byte reads as -86, while the constant is 170.
    EXPECT_EQ(static_cast<char>(kSentinel), stamp[8]);
    FileCtrl::GetDateStamp(stamp, 9);
    EXPECT_EQ(8u, std::strlen(stamp));
}

TEST_F(FileCtrlTest, YearMonthOrderComesFromTheRegistry) {
    struct Row {
        const char* format;
        const char* text;
    } rows[] = {{"yyyy/MM/dd", "2007/05"}, {"dd/MM/yyyy", "05/2007"}, {"M/d/yyyy", "05/2007"}};
    ScopedShortDate shortDate(rows[0].format);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        shortDate.set(row.format);
        char text[8] = {};
        // A new DateOrder is built after each change of the format, so the test does not depend on
        // an existing object noticing the change. The eight bytes are exactly the seven characters
        // of "2007/05" and the terminator.
        DateOrder().FormatYearMonth(text, sizeof text, 2007, 5);
        EXPECT_STREQ(row.text, text);
    }
    // With the value removed there is no format to take an order from, which is the fallback case
    // checked below.
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kInternationalKey, "sShortDate");
    char text[8] = {};
    DateOrder().FormatYearMonth(text, sizeof text, 2007, 5);
    EXPECT_STREQ("2007/05", text) << "no readable value keeps the year first";
}

TEST_F(FileCtrlTest, DatedNamesSkipExistingFiles) {
    const std::string stamp = todayStamp();
    ASSERT_FALSE(stamp.empty());
    // Takes counter 0 for today, so the three names asked for must begin at counter 1 and run on
    // without a gap.
    touch(counterName("Scan" + stamp, 0, ".jpg"));
    PathListBuffer list(3);
    EXPECT_EQ(rc::Ok, FileCtrl::MakeTargetFilePathList(list.data(), target(0), 3));
    std::vector<std::string> expected;
    for (int counter : {1, 2, 3}) expected.push_back(inDest(counterName("Scan" + stamp, counter, ".jpg")));
    EXPECT_EQ(expected, list.entries());
    EXPECT_TRUE(list.tailUntouched());
    EXPECT_TRUE(exists(inDest(counterName("Scan" + stamp, 0, ".jpg")))) << "never replaces a file";

    std::vector<std::string> lines = texts();
    const std::string intro = "\tQD3 FCtl\t DestinationFolder=" + dest_ + ", NameFormat=Scan, FileCount=3";
    const std::vector<std::string> wanted = {
        "###QD3 FCtl### FileCtrl::MakeFilePathList() in", intro,
        "\tQD3 FCtl\t Created Destination File-Path =\"" + expected[0] + "\"",
        "\tQD3 FCtl\t Created Destination File-Path =\"" + expected[1] + "\"",
        "\tQD3 FCtl\t Created Destination File-Path =\"" + expected[2] + "\"",
        "###QD3 FCtl### FileCtrl::MakeFilePathList() out"};
    // Compares the entire trace, so an extra, missing or reordered line fails too. The lines carry
    // the name MakeFilePathList although the test called MakeTargetFilePathList.
    EXPECT_EQ(wanted, lines);
}

// A single file saved under a given name gets neither date nor counter. Making the list already
// deletes the file of that name, before anything new is written, so a caller must not ask for the
// list unless it means to replace the file.
TEST_F(FileCtrlTest, SaveAsOneFileReplacesTheNameItself) {
    touch("Scan.jpg");
    PathListBuffer list(1);
    EXPECT_EQ(rc::Ok, FileCtrl::MakeTargetFilePathList(list.data(), target(1), 1));
    EXPECT_EQ(std::vector<std::string>{inDest("Scan.jpg")}, list.entries());
    EXPECT_FALSE(exists(inDest("Scan.jpg"))) << "the existing file is deleted";
    EXPECT_TRUE(list.tailUntouched());
}

// With more than one file the counter comes back, still without a date. The existing
// Scan_00000.jpg does not push the count on to 1, as it would for dated names; it is deleted and
// its name used.
TEST_F(FileCtrlTest, SaveAsSeveralFilesCountsFromZeroWithoutDate) {
    touch("Scan_00000.jpg");
    PathListBuffer list(2);
    EXPECT_EQ(rc::Ok, FileCtrl::MakeTargetFilePathList(list.data(), target(1), 2));
    EXPECT_EQ((std::vector<std::string>{inDest("Scan_00000.jpg"), inDest("Scan_00001.jpg")}), list.entries());
    EXPECT_FALSE(exists(inDest("Scan_00000.jpg")));
    EXPECT_TRUE(list.tailUntouched());
}

// The folder argument is changed in place, so it must be a writable buffer with room for one more
// character and cannot be a constant string.
TEST_F(FileCtrlTest, TheFolderComesBackWithABackslash) {
    char folder[kPathLen] = {};
    std::snprintf(folder, sizeof folder, "%s", dest_.c_str());
    PathListBuffer list(1);
    EXPECT_EQ(rc::Ok, FileCtrl::MakeFilePathList(list.data(), folder, "Page", 0, ".tif", 1, 1, 0));
    EXPECT_EQ(dest_ + "\\", folder);
    EXPECT_EQ(std::vector<std::string>{inDest("Page_00000.tif")}, list.entries());
}

TEST_F(FileCtrlTest, ACountBelowOneWritesNothing) {
    char folder[kPathLen] = {};
    std::snprintf(folder, sizeof folder, "%s", dest_.c_str());
    // Zero and a negative count are both answered with Ok and an untouched list, so Ok alone does
    // not tell a caller that there is a path to use.
    for (int count : {0, -1}) {
        SCOPED_TRACE(count);
        PathListBuffer list(count);
        EXPECT_EQ(rc::Ok, FileCtrl::MakeFilePathList(list.data(), folder, "Page", 0, ".tif", count, 1, 0));
        EXPECT_TRUE(list.tailUntouched());
    }
}

// With neither a counter to move on to nor leave to overwrite, the one possible name is taken and
// the search has to end with an error instead of trying the same name again.
TEST_F(FileCtrlTest, ATakenNameWithoutCounterOrOverwriteEnds) {
    touch("Page.tif");
    char folder[kPathLen] = {};
    std::snprintf(folder, sizeof folder, "%s", dest_.c_str());
    PathListBuffer list(1);
    EXPECT_EQ(rc::FileNamesExhausted, FileCtrl::MakeFilePathList(list.data(), folder, "Page", 0, ".tif", 1, 0, 0));
    EXPECT_TRUE(list.entries().empty()) << "the taken name is not left in the list";
    EXPECT_TRUE(list.tailUntouched());
}

TEST_F(FileCtrlTest, FullLengthEntriesStayInsideCountTimes520) {
    // Entries of 519 characters pack at exactly kPathLen apart: the last whole-buffer copy
    // ends at the buffer's last byte.
    char folder[kPathLen] = {};
    // The folder is 510 characters long. A backslash and the 14 characters of "Scan_00000.jpg"
    // would bring a path to 525, so each entry is cut to the 519 that fit beside a terminator.
    std::memset(folder, 'x', kPathLen - 10);
    std::memcpy(folder, "Q:\\", 3);
    PathListBuffer list(3);
    EXPECT_EQ(rc::Ok, FileCtrl::MakeFilePathList(list.data(), folder, "Scan", 0, ".jpg", 3, 1, 0));
    std::vector<std::string> entries = list.entries();
    ASSERT_EQ(3u, entries.size());
    for (const std::string& entry : entries) EXPECT_EQ(std::size_t{kPathLen - 1}, entry.size());
    EXPECT_TRUE(list.tailUntouched());
}

// The check also normalises its argument: a trailing backslash is removed from the caller's
// buffer, even for a drive root, where "C:\" becomes "C:". Paths that fail the check come back as
// they were given.
TEST_F(FileCtrlTest, CheckFolderExistsTellsFoldersFilesAndMissingPaths) {
    touch("file.txt");
    struct Row {
        std::string path;
        ResultCode result;
        std::string after;
    } rows[] = {
        {"C:", rc::Ok, "C:"},
        {"C:\\", rc::Ok, "C:"},
        {dest_, rc::Ok, dest_},
        {dest_ + "\\", rc::Ok, dest_},
        {inDest("missing"), rc::FolderNotFound, inDest("missing")},
        {inDest("file.txt"), rc::PathIsNotFolder, inDest("file.txt")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Each row is copied into a buffer of its own because the call writes to the path; the row
        // keeps the original text for the trace.
        char path[kPathLen] = {};
        std::snprintf(path, sizeof path, "%s", row.path.c_str());
        EXPECT_EQ(row.result, FileCtrl::CheckFolderExists(path));
        EXPECT_EQ(row.after, path);
    }
}

// The first path starts below an existing folder and lacks two levels, the second lacks both of
// its levels and ends in a backslash, which must not count as a further, nameless folder.
TEST_F(FileCtrlTest, MakeFolderCreatesMissingParents) {
    ASSERT_TRUE(CreateDirectoryA(inDest("A").c_str(), nullptr));
    EXPECT_EQ(rc::Ok, FileCtrl::MakeFolder(inDest("A\\B\\C").c_str()));
    EXPECT_TRUE(isFolder(inDest("A\\B")));
    EXPECT_TRUE(isFolder(inDest("A\\B\\C")));
    EXPECT_EQ(rc::Ok, FileCtrl::MakeFolder(inDest("D\\E\\").c_str()));
    EXPECT_TRUE(isFolder(inDest("D\\E")));
}

// Ok here means only that the name exists. A caller that needs a folder has to ask
// CheckFolderExists, which answers PathIsNotFolder for the same path.
TEST_F(FileCtrlTest, MakeFolderAcceptsAnExistingFile) {
    touch("file.txt");
    EXPECT_EQ(rc::Ok, FileCtrl::MakeFolder(inDest("file.txt").c_str()));
    EXPECT_FALSE(isFolder(inDest("file.txt")));
}

// Two panels creating one new tree at the same moment: the one that finds a folder made by
// the other in between goes on. Both are released together, many times over, so that the
// creations meet.
TEST_F(FileCtrlTest, MakeFolderTakesAFolderAnotherMadeMeanwhile) {
    constexpr int kRounds = 100;
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        // A new tree for every round, since a path left by an earlier round would already exist
        // and leave nothing to compete for.
        const std::string path = inDest("race\\" + std::to_string(round) + "\\a\\b\\c");
        std::atomic<bool> go{false};
        // Spins instead of sleeping, so that the waiting thread starts within moments of the flag
        // being set. The lambda holds path and go by reference, which is sound because the result
        // is collected before the round ends.
        const auto panel = [&] {
            while (!go) {
            }
            return FileCtrl::MakeFolder(path.c_str());
        };
        // The launch policy must be async: a deferred call would run only inside get, after this
        // thread had finished, and the two would never meet.
        auto other = std::async(std::launch::async, panel);
        go = true;
        if (panel() != rc::Ok) ++failures;
        if (other.get() != rc::Ok) ++failures;
        EXPECT_TRUE(isFolder(path)) << round;
    }
    EXPECT_EQ(0, failures);
}

TEST_F(FileCtrlTest, MakeFolderFailsWhereNoParentCanBeMade) {
    // The first row relies on Q: having no drive behind it; were it mapped, the folders could
    // really be created there.
    ASSERT_FALSE(exists("Q:\\")) << "drive Q: must not be mapped in the test prefix";
    touch("file.txt");
    struct Row {
        std::string path;
    } rows[] = {{"Q:\\a\\b"}, {inDest("file.txt\\sub")}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(rc::FolderNotCreated, FileCtrl::MakeFolder(row.path.c_str()));
        EXPECT_FALSE(exists(row.path));
    }
}

TEST_F(FileCtrlTest, CheckFolderAccessProbesAndCleansUp) {
    struct Row {
        std::string folder;
        int answer;
    } rows[] = {
        {dest_, 1},
        {inDest("missing"), 0},
        {"Z:\\proc", 0},  // not writable, not even for root
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        EXPECT_EQ(row.answer, FileCtrl::CheckFolderAccess(row.folder.c_str()));
        // Only the writable folder puts the clean-up to the test, as the search finds nothing in a
        // missing folder whatever the call did.
        EXPECT_TRUE(filesLike(joinPath(row.folder, "~QD*")).empty()) << "the probe file is left behind";
    }
}

TEST_F(FileCtrlTest, GetModuleFolderIsTheHostProgramsFolder) {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    // A null module handle names the running program, so the expected folder is the test
    // executable's, cut before the last backslash and thus without one at its end.
    std::string expected = program;
    expected.resize(expected.find_last_of('\\'));
    char folder[kPathLen];
    // Filling the buffer first makes a missing terminator show up as extra characters in the
    // comparison.
    std::memset(folder, kSentinel, sizeof folder);
    FileCtrl::GetModuleFolder(folder);
    EXPECT_EQ(expected, folder);
}

TEST_F(FileCtrlTest, OpeningAMissingFolderFails) {
    const std::string missing = inDest("missing");
    EXPECT_EQ(rc::OpenFolderFailed, FileCtrl::ExecuteOpenFolder(nullptr, missing.c_str()));
    std::vector<TraceLine> lines = trace();
    std::vector<std::pair<std::string, std::string>> got;
    for (const TraceLine& line : lines)
        if (line.level != "--------") got.emplace_back(line.level, line.text);
    const std::vector<std::pair<std::string, std::string>> wanted = {
        {"00040000", "###QD3 FCtl### FileCtrl::ExecuteOpenFolder() in"},
        {"00040000", "\tQD3 FCtl\t Launch folder path = " + missing},
        {"00010000", "###### QD3 FCtl ERROR ###### Open Folder Failed."},
        {"00040000", "###QD3 FCtl### FileCtrl::ExecuteOpenFolder() out"},
    };
    EXPECT_EQ(wanted, got);
}

// Null is accepted as nothing to open: the trace has the entry and exit lines but no launch path
// between them, and the result is Ok, not the failure a missing folder gives.
TEST_F(FileCtrlTest, ANullFolderOpensNothing) {
    EXPECT_EQ(rc::Ok, FileCtrl::ExecuteOpenFolder(nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"###QD3 FCtl### FileCtrl::ExecuteOpenFolder() in",
                                        "###QD3 FCtl### FileCtrl::ExecuteOpenFolder() out"}),
              texts());
}

// The remover's files are all gone once finish returns, whether or not the caller let them
// go ahead, past its capacity too; one it cannot delete is traced and stays.
TEST_F(FileCtrlTest, RemoverDeletesEveryFileGivenByFinish) {
    struct Row {
        const char* what;
        int capacity, files;
        bool goAhead;
    } rows[] = {
        {"each let go", 4, 4, true},
        {"none let go", 4, 4, false},
        {"more than its capacity", 2, 5, true},
        {"a capacity of one: no thread", 1, 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The capacity does not limit how many files may be given: with a capacity of 2 and five
        // files, all five must still be gone after finish.
        FileRemover remover(row.capacity);
        std::vector<std::string> names;
        for (int i = 0; i < row.files; ++i) {
            names.push_back(inDest("page" + std::to_string(i) + ".bmp"));
            writeFile(names.back(), std::string(100000, 'p'));
            remover.remove(names.back().c_str());
            if (row.goAhead) remover.goAhead();
        }
        remover.finish();
        for (const std::string& name : names) EXPECT_FALSE(exists(name)) << name;
    }
    // The read-only attribute makes Windows refuse the deletion with error 5, access denied, which
    // gives a failure that does not depend on timing.
    const std::string locked = inDest("locked.bmp");
    touch("locked.bmp");
    ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        // Neither goAhead nor finish is called here. Leaving the scope destroys the remover, and
        // by then the deletion must have been tried, as the trace is read straight afterwards.
        FileRemover remover(2);
        remover.remove(locked.c_str());
    }
    EXPECT_TRUE(exists(locked));
    const std::vector<std::string> lines = texts();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(),
                                     "###### QD3 FCtl ERROR ###### Delete File \"" + locked + "\" Failed (error 5)."));
    // Takes the attribute off again, since it would also stop the scratch folder's file from being
    // deleted later.
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}
