// The trace log's caller side against the real trace writer and the real named mutex.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "TestEnv.h"
#include "TraceLockHolder.h"
#include "support/TraceLog.h"

using namespace testenv;

namespace {

// Collects what reaches OutputDebugStringA in this process.
class DebugOutputCapture {
public:
    DebugOutputCapture() {
        captured().clear();
        handler_ = AddVectoredExceptionHandler(1, &DebugOutputCapture::onException);
    }
    ~DebugOutputCapture() { RemoveVectoredExceptionHandler(handler_); }
    static std::vector<std::string>& captured() {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    static LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2)
            captured().emplace_back(reinterpret_cast<const char*>(record->ExceptionInformation[1]));
        return EXCEPTION_CONTINUE_SEARCH;
    }
    PVOID handler_;
};

// Another process owning the trace lock.
class LockHolder : public TraceLockHolder {
public:
    LockHolder(const char* mode, int holdMs) : TraceLockHolder(MUTEX_HOLDER, mode, holdMs) {}
};

class TraceLogTest : public ::testing::Test {
protected:
    void SetUp() override { SetDllDirectoryA(binDir().c_str()); }
    void TearDown() override {
        // Leave the log closed for the next case, however many opens this one left.
        while (GetModuleHandleA("KsDbgOut.dll")) DebugCallClose();
        SetDllDirectoryA(nullptr);
    }
    std::vector<TraceLine> lines() const { return readTrace(dir_.file("trace.log")); }
    std::vector<std::string> texts() const { return traceTexts(lines()); }
    int markers(const std::string& what) const {
        int n = 0;
        for (const TraceLine& line : lines()) n += line.level == "--------" && line.text == what;
        return n;
    }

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
    EXPECT_NE(0, DebugCallClose());
    DebugCallTrace(TraceLevel::Trace, "still open");
    EXPECT_EQ(0, markers("DebugClose"));
    EXPECT_NE(nullptr, GetModuleHandleA("KsDbgOut.dll"));

    EXPECT_NE(0, DebugCallClose());
    DebugCallTrace(TraceLevel::Trace, "after close");
    EXPECT_EQ(1, markers("DebugOpen"));
    EXPECT_EQ(1, markers("DebugClose"));
    EXPECT_EQ(std::vector<std::string>{"still open"}, texts());
    EXPECT_EQ(nullptr, GetModuleHandleA("KsDbgOut.dll"));
}

TEST_F(TraceLogTest, CloseWhileClosedChangesNothing) {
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
        LockHolder holder("hold", 4500);
        DWORD start = GetTickCount();
        DebugCallTrace(TraceLevel::Trace, "lost in the wait");
        DWORD waited = GetTickCount() - start;
        EXPECT_GE(waited, 2900u);
        EXPECT_LT(waited, 4400u);
    }
    DebugCallTrace(TraceLevel::Trace, "after the holder let go");
    DebugCallClose();
    EXPECT_EQ(std::vector<std::string>{"after the holder let go"}, texts());
    EXPECT_EQ(std::vector<std::string>{"##### Cauld not Get the Mutex for KsDebug Call Side #####\n"},
              DebugOutputCapture::captured());
}

TEST_F(TraceLogTest, AbandonedLockIsTakenOver) {
    DebugCallOpen("QYDSK");
    {
        LockHolder holder("abandon", 0);
        holder.waitForExit();
    }
    DebugCallTrace(TraceLevel::Trace, "written after the holder died");
    DebugCallClose();
    EXPECT_EQ(std::vector<std::string>{"written after the holder died"}, texts());
}
