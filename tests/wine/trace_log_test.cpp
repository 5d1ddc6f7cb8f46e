// The trace log's caller side against the real trace writer and the real named mutex.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "TraceLockHolder.h"
#include "support/TraceLog.h"
#include "support/UniqueResource.h"

using namespace testenv;

namespace {

// Collects what reaches OutputDebugStringA in this process.
class DebugOutputCapture {
public:
    DebugOutputCapture() {
        captured().clear();
        // A nonzero first argument puts the handler at the head of the chain, so it sees the
        // exception before other handlers can end the search.
        handler_ = AddVectoredExceptionHandler(1, &DebugOutputCapture::onException);
    }
    ~DebugOutputCapture() { RemoveVectoredExceptionHandler(handler_); }
    // Static because the handler is a plain callback without an object to reach. The list
    // therefore outlives each capture, and the constructor empties it.
    static std::vector<std::string>& captured() {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    static LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        // OutputDebugStringA raises this exception with the length in the first parameter and the
        // address of the text in the second.
        if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2)
            captured().emplace_back(reinterpret_cast<const char*>(record->ExceptionInformation[1]));
        // The handler only listens; the exception goes on to whoever would have handled it.
        return EXCEPTION_CONTINUE_SEARCH;
    }
    PVOID handler_;
};

// Another process owning the trace lock.
class LockHolder : public TraceLockHolder {
public:
    LockHolder(const char* mode, int holdMs) : TraceLockHolder(MUTEX_HOLDER, mode, holdMs) {}
};

// A wait for the lock shorter than its 3 s, for the scope.
class ShortLockWait {
public:
    explicit ShortLockWait(unsigned ms) { SetTraceLockWait(ms); }
    // Sets the fixed default, not the value found on entry, so an inner scope would end an outer
    // one's wait too.
    ~ShortLockWait() { SetTraceLockWait(3000); }
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;
};

// Must be exactly the name the trace log uses, or OpenMutexA below would find nothing.
constexpr char kLockName[] = "__=RhLynchDvdcXhhoAnbt_Yzyqm_DDKU=_";

class TraceLogTest : public ::testing::Test {
protected:
    // Puts the build's folder on the DLL search path, which is how KsDbgOut.dll is found when a
    // log is opened.
    void SetUp() override { SetDllDirectoryA(binDir().c_str()); }
    void TearDown() override {
        // Leave the log closed for the next case, however many opens this one left.
        while (GetModuleHandleA("KsDbgOut.dll")) DebugCallClose();
        SetDllDirectoryA(nullptr);
    }
    // Reads the file anew on every call, so a test can look at the log while it is still open.
    std::vector<TraceLine> lines() const { return readTrace(dir_.file("trace.log")); }
    std::vector<std::string> texts() const { return traceTexts(lines()); }
    // Counts the lines the writer adds by itself on opening and closing; the dashes stand where a
    // traced line has its level.
    int markers(const std::string& what) const {
        int n = 0;
        for (const TraceLine& line : lines()) n += line.level == "--------" && line.text == what;
        return n;
    }

    // Declared before log_, whose initializer uses it. Destruction runs the other way, so the
    // variable is put back before the folder goes.
    ScratchDir dir_;
    ScopedEnv log_{"KSDBGOUT_LOG", dir_.file("trace.log")};
};

}  // namespace

TEST_F(TraceLogTest, PassesLevelTagAndArgumentsThrough) {
    DebugCallOpen("QYDSK");
    DebugCallTrace(TraceLevel::Trace, "\tQD3 FCtl\t value=%d text=%s", 7, "seven");
    DebugCallTrace(TraceLevel::Error, "error line");
    DebugCallTrace(TraceLevel::WorkerTrace, "worker");
    DebugCallTrace(TraceLevel::WorkerError, "worker error");
    EXPECT_NE(0, DebugCallClose());

    std::vector<TraceLine> got = lines();
    // Four traced lines between the open and the close marker, so row i is found at got[i + 1].
    ASSERT_EQ(6u, got.size());
    EXPECT_EQ("QYDSK", got[1].tag);
    struct Row { const char* level; const char* text; } rows[] = {
        {"00040000", "\tQD3 FCtl\t value=7 text=seven"}, {"00010000", "error line"},
        {"00080000", "worker"}, {"00020000", "worker error"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].text);
        EXPECT_EQ(rows[i].level, got[i + 1].level);
        EXPECT_EQ(rows[i].text, got[i + 1].text);
    }
    EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll"));
}

TEST_F(TraceLogTest, OpensAreCountedAndTheLastCloseUnloads) {
    DebugCallOpen("QYDSK");
    DebugCallOpen("OTHER");
    // Two opens were counted, so this close only takes the count from 2 to 1: no close marker and
    // the module stays loaded.
    EXPECT_NE(0, DebugCallClose());
    DebugCallTrace(TraceLevel::Trace, "still open");
    EXPECT_EQ(0, markers("DebugClose"));
    EXPECT_NE(nullptr, GetModuleHandleA("KsDbgOut.dll"));

    EXPECT_NE(0, DebugCallClose());
    DebugCallTrace(TraceLevel::Trace, "after close");
    // The second open added no marker of its own; the one session carries one marker at each end.
    EXPECT_EQ(1, markers("DebugOpen"));
    EXPECT_EQ(1, markers("DebugClose"));
    EXPECT_EQ(std::vector<std::string>{"still open"}, texts());
    EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll"));
}

TEST_F(TraceLogTest, CloseWhileClosedChangesNothing) {
    // If this close were counted below zero, the next open would only bring the count back to zero
    // and the line after it would be lost.
    EXPECT_NE(0, DebugCallClose());
    DebugCallOpen("QYDSK");
    DebugCallTrace(TraceLevel::Trace, "open after a stray close");
    EXPECT_NE(0, DebugCallClose());
    EXPECT_EQ(std::vector<std::string>{"open after a stray close"}, texts());
}

TEST_F(TraceLogTest, TagOf255OpensAndTagOf256DoesNot) {
    const std::string tag255(255, 'T');
    DebugCallOpen(std::string(256, 'T').c_str());
    DebugCallTrace(TraceLevel::Trace, "lost");
    EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll"));

    DebugCallOpen(tag255.c_str());
    DebugCallTrace(TraceLevel::Trace, "kept");
    DebugCallClose();
    std::vector<TraceLine> got = lines();
    // Open marker, "kept" and close marker: the refused open left neither a marker nor its line.
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(tag255, got[1].tag);
    EXPECT_EQ("kept", got[1].text);
}

TEST_F(TraceLogTest, OpenResultDecidesWhetherLinesAreWritten) {
    struct Row { const char* openResult; bool moduleStaysLoaded; int closes; } rows[] = {
        {"2", true, 1},   // open but not writing; closed again at the end
        {"0", false, 0},  // not opened: unloaded at once, nothing to close
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.openResult);
        // Each row starts without a log, so the markers counted below are its own.
        DeleteFileA(dir_.file("trace.log").c_str());
        ScopedEnv forced("KSDBGOUT_OPEN_RESULT", row.openResult);
        DebugCallOpen("QYDSK");
        DebugCallTrace(TraceLevel::Trace, "never written");
        EXPECT_EQ(row.moduleStaysLoaded, GetModuleHandleA("KsDbgOut.dll") != nullptr);
        DebugCallClose();
        EXPECT_TRUE(texts().empty());
        EXPECT_EQ(row.closes, markers("DebugClose"));
        EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll"));
    }
}

TEST_F(TraceLogTest, MissingModuleLeavesTracingSilent) {
    ScratchDir empty;
    // Replaces the folder set in SetUp by an empty one, so the module cannot be found there.
    SetDllDirectoryA(empty.path().c_str());
    DebugCallOpen("QYDSK");
    EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll"));
    DebugCallTrace(TraceLevel::Trace, "nowhere to go");
    EXPECT_NE(0, DebugCallClose());
    EXPECT_TRUE(lines().empty());
}

TEST_F(TraceLogTest, LineIsLostWhileAnotherProcessHoldsTheLock) {
    DebugCallOpen("QYDSK");
    DebugOutputCapture debugOutput;
    {
        // The wait of 400 ms must end well before the holder's 4500 ms, so that the line is given
        // up and not merely late.
        ShortLockWait wait(400);
        LockHolder holder("hold", 4500);
        DWORD start = GetTickCount();
        EXPECT_EQ(0, DebugCallTrace(TraceLevel::Trace, "lost in the wait"));
        DWORD waited = GetTickCount() - start;
        // The lower bound leaves 10 ms for the coarse steps of GetTickCount. The upper one lies
        // below the usual 3000 ms, so it also shows that the shortened wait was used.
        EXPECT_GE(waited, 390u);
        EXPECT_LT(waited, 2500u);
        // The lock must be free before the next line is traced, which is expected to arrive.
        holder.release();
    }
    DebugCallTrace(TraceLevel::Trace, "after the holder let go");
    DebugCallClose();
    EXPECT_EQ(std::vector<std::string>{"after the holder let go"}, texts());
    // One message for the one lost line; the line written afterwards adds none.
    EXPECT_EQ(std::vector<std::string>{"##### Cauld not Get the Mutex for KsDebug Call Side #####\n"},
              DebugOutputCapture::captured());
}

// A line that nothing would write waits for no lock and counts as not lost.
TEST_F(TraceLogTest, LineThatNothingWritesTakesNoLock) {
    struct Row { const char* what; const char* openResult; } rows[] = {
        {"no log open", nullptr},
        {"log open without writing", "2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // An empty optional stands for no forced result, in the row that never opens a log.
        ScopedEnv forced("KSDBGOUT_OPEN_RESULT", row.openResult ? std::optional<std::string>(row.openResult)
                                                                : std::nullopt);
        if (row.openResult) DebugCallOpen("QYDSK");
        DebugOutputCapture debugOutput;
        LockHolder holder("hold", 4500);
        DWORD start = GetTickCount();
        EXPECT_EQ(1, DebugCallTrace(TraceLevel::Trace, "nowhere to go"));
        // The lock is held for 4500 ms and the usual wait is 3000 ms, so a call that waited at all
        // could not return within a second.
        EXPECT_LT(GetTickCount() - start, 1000u);
        holder.release();
        EXPECT_TRUE(DebugOutputCapture::captured().empty());
        while (GetModuleHandleA("KsDbgOut.dll")) DebugCallClose();
    }
}

// The lock's handle stays open between lines: each line only waits for it and releases it.
TEST_F(TraceLogTest, LockHandleIsKeptWhileTheLogIsOpen) {
    DebugCallOpen("QYDSK");
    DebugCallTrace(TraceLevel::Trace, "one line");
    // OpenMutexA never creates the mutex, and a named mutex lives only while some handle to it is
    // open. With no line being written and no holder started yet, success means the log has kept
    // its own.
    win::UniqueHandle seen(OpenMutexA(SYNCHRONIZE, FALSE, kLockName));
    EXPECT_TRUE(seen) << "no handle of the lock open between lines";
    // Still its owner's to take and give back.
    LockHolder holder("hold", 0);
    holder.waitForExit();
    DebugCallTrace(TraceLevel::Trace, "after another took it");
    DebugCallClose();
    EXPECT_EQ((std::vector<std::string>{"one line", "after another took it"}), texts());
}

// Every line is in the file as soon as it is written, and the log cannot be deleted under
// the writer: it stays open for the session.
TEST_F(TraceLogTest, WriterKeepsItsLogOpenAndEveryLineInIt) {
    DebugCallOpen("QYDSK");
    for (int i = 0; i < 3; ++i) {
        DebugCallTrace(TraceLevel::Trace, "line %d", i);
        // Also guards the back() below, which must not be called on an empty vector.
        ASSERT_FALSE(texts().empty());
        EXPECT_EQ("line " + std::to_string(i), texts().back());
        // The writer's open handle does not share deletion, so Windows refuses with a sharing
        // violation until the log is closed.
        EXPECT_FALSE(DeleteFileA(dir_.file("trace.log").c_str()));
        EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    }
    DebugCallClose();
    EXPECT_EQ(1, markers("DebugClose"));
    EXPECT_TRUE(DeleteFileA(dir_.file("trace.log").c_str()));
}

// Two processes writing at once into one log: every line whole, each writer's in its order.
TEST_F(TraceLogTest, TwoProcessesWriteWholeLinesInTheirOrder) {
    constexpr int kLines = 300;
    const ProcessResult run = runProcess("\"" + joinPath(binDir(), "trace_bench.exe") + "\" pair " +
                                             std::to_string(kLines), dir_.path());
    ASSERT_EQ(0u, run.exitCode) << run.output;
    const std::vector<TraceLine> got = lines();
    // Compares the raw lines of the file with those that parsed as trace lines; a line broken up
    // by the other writer makes the two counts differ.
    EXPECT_EQ(readLines(dir_.file("trace.log")).size(), got.size()) << "torn lines";
    std::map<std::string, int> next;
    for (const TraceLine& line : got) {
        if (line.level == "--------") continue;
        EXPECT_EQ("00040000", line.level);
        EXPECT_EQ("line " + std::to_string(next[line.tag]++), line.text) << line.tag;
    }
    // The counters end at the number of lines per tag, so this also catches missing lines at the
    // end and any third tag.
    EXPECT_EQ((std::map<std::string, int>{{"WRITER1", kLines}, {"WRITER2", kLines}}), next);
}

TEST_F(TraceLogTest, AbandonedLockIsTakenOver) {
    DebugCallOpen("QYDSK");
    {
        // Windows reports a mutex whose owner died as WAIT_ABANDONED, but still gives it to the
        // waiter. Treating that result as a failure would lose the line below.
        LockHolder holder("abandon", 0);
        holder.waitForExit();
    }
    DebugCallTrace(TraceLevel::Trace, "written after the holder died");
    DebugCallClose();
    EXPECT_EQ(std::vector<std::string>{"written after the holder died"}, texts());
}
