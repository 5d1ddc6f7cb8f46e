#include <gtest/gtest.h>

#include "TestEnv.h"
#include "support/TraceLog.h"

using namespace testenv;

TEST(TraceLog, WritesThroughTheModule) {
    ScratchDir dir;
    SetDllDirectoryA(binDir().c_str());
    ScopedEnv log("KSDBGOUT_LOG", dir.file("trace.log"));
    DebugCallOpen("QYDSK");
    DebugCallTrace(TraceLevel::Trace, "value=%d", 7);
    EXPECT_NE(0, DebugCallClose());
    auto lines = readTrace(dir.file("trace.log"));
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("00040000", lines[1].level);
    EXPECT_EQ("QYDSK", lines[1].tag);
    EXPECT_EQ("value=7", lines[1].text);
}
