// A host that loads, starts, releases and unloads ksqdFCtl.dll over and over in one process:
// every cycle gives back what it took, so neither handles nor thread-local slots run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FctlHarness.h"
#include "ProcessFigures.h"

using namespace testenv;

namespace {

constexpr int kCycles = 1000;
constexpr int kSampleEvery = 100;

}  // namespace

TEST(LoadCycles, HandlesAndTlsSlotsStayFlat) {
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
    // Under this Wine every C++ DLL built here, a minimal one too, leaves about 4 KB of working
    // set behind per load and unload: memory is not what this checks.
    EXPECT_EQ(std::vector<std::string>{}, growthBeyond(samples, {.workingSetBytes = std::nullopt}));
    FreeLibrary(spooler);
}
