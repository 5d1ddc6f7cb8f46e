// A host that loads, starts, releases and unloads ksqdFCtl.dll over and over in one process:
// every cycle gives back what it took, so neither handles, thread-local slots nor memory
// run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FctlHarness.h"
#include "ProcessFigures.h"
#include "TestEnv.h"

using namespace testenv;

namespace {

constexpr int kCycles = 1000;
constexpr int kSampleEvery = 100;
// Over 900 cycles the heaps' use moved by a few hundred bytes (Wine's own bookkeeping); a
// leak of 20 bytes a cycle exceeds this, and a DLL that kept its 18,944-byte exception pool
// at unload went past it at the first cycle.
constexpr std::size_t kHeapSlack = 16 << 10;

// Takes every free thread-local slot and gives them back: how many there were.
int freeTlsSlots() {
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(slot);
    for (const DWORD slot : taken) TlsFree(slot);
    return static_cast<int>(taken.size());
}

}  // namespace

TEST(LoadCycles, HandlesTlsSlotsAndMemoryStayFlat) {
    // Wine's own winspool.drv, which the library imports, loses a handle each time it is
    // unloaded; held here, as a host that prints holds it, it stays loaded across the cycles.
    const HMODULE spooler = LoadLibraryA("winspool.drv");
    ASSERT_NE(nullptr, spooler);
    FctlHarness fctl;
    std::vector<ProcessFigures> samples;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        fctl.load();
        ASSERT_TRUE(fctl.loaded()) << "cycle " << cycle;
        ASSERT_EQ(0, fctl.init()) << "cycle " << cycle;
        fctl.release();
        fctl.unload();
        if (cycle % kSampleEvery == 0) samples.push_back(ProcessFigures::sample());
    }
    EXPECT_EQ(std::vector<std::string>{}, growthBeyond(samples, {.heapBytes = kHeapSlack}));
    FreeLibrary(spooler);
}

// An exception thrown inside a DLL of this build reaches its catch there: the DLL's frames
// are registered. The thread-local slot of the runtime's per-thread exception state is freed
// at unload, so a thousand loads that each throw do not run out of slots.
TEST(LoadCycles, ExceptionsInsideAModuleAreCaughtAndLeaveNothingBehind) {
    const std::string path = joinPath(binDir(), "throwing_module.dll");
    std::vector<ProcessFigures> samples;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        const HMODULE module = LoadLibraryA(path.c_str());
        ASSERT_NE(nullptr, module) << path;
        const auto throwAndCatch = reinterpret_cast<int(__cdecl*)()>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, "ThrowAndCatch")));
        ASSERT_NE(nullptr, throwAndCatch);
        ASSERT_EQ(1, throwAndCatch()) << "cycle " << cycle;
        FreeLibrary(module);
        if (cycle % kSampleEvery == 0) samples.push_back(ProcessFigures::sample());
    }
    EXPECT_EQ(std::vector<std::string>{}, growthBeyond(samples, {.heapBytes = kHeapSlack}));
}

// The runtime fix frees at unload the keys left on the runtime's destructor list, as many as
// its table holds; one more is refused, not left behind for good.
TEST(LoadCycles, KeysBeyondTheTrackedOnesAreRefusedAndUnloadFreesTheRest) {
    constexpr int kTrackedKeys = 16;  // kMaxTrackedKeys of cmake/DllRuntime.c
    const std::string path = joinPath(binDir(), "key_module.dll");
    const int freeBefore = freeTlsSlots();
    const HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(nullptr, module) << path;
    const auto registerKeys = reinterpret_cast<int(__cdecl*)(int)>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "RegisterKeys")));
    ASSERT_NE(nullptr, registerKeys);
    EXPECT_EQ(kTrackedKeys, registerKeys(kTrackedKeys + 4));
    FreeLibrary(module);
    EXPECT_EQ(freeBefore, freeTlsSlots());
}
