// A host that loads, starts, releases and unloads ksqdFCtl.dll over and over in one process:
// every cycle gives back what it took, so neither handles, thread-local slots nor memory
// run out.
#include <gtest/gtest.h>

#include <OmniPageOcr.h>

#include <cstring>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "FctlHarness.h"
#include "ProcessFigures.h"
#include "ScannerBmp.h"
#include "ScannerType.h"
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

namespace {

// One 300 dpi page of a line of text, as the host hands pages to the OCR engine: a fixed
// block of information header and bottom-up 24-bit rows.
struct OcrPage {
    static constexpr std::int32_t kWidth = 900, kHeight = 120, kDpi = 300;
    scanner::RgbImage image{kWidth, kHeight, scanner::Rgb{255, 255, 255}};
    bool delivered = false;

    OcrPage() { scanner::drawTypeText(image, 20, 80, 50, "Load and unload", scanner::Rgb{0, 0, 0}); }

    static int __cdecl info(void* job, std::int32_t* x, std::int32_t* y, std::int32_t* width, std::int32_t* height,
                            void*, void*, void*) {
        if (static_cast<OcrPage*>(job)->delivered) return 0;
        *x = *y = kDpi;
        *width = kWidth;
        *height = kHeight;
        return 1;
    }

    static int __cdecl data(void* job, void*, void*, void*, HGLOBAL* block) {
        auto* page = static_cast<OcrPage*>(job);
        page->delivered = true;
        const std::size_t stride = (kWidth * 3 + 3) / 4 * 4;
        *block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 40 + stride * kHeight);
        auto* bytes = static_cast<std::uint8_t*>(*block);
        BITMAPINFOHEADER header{sizeof header, kWidth, kHeight, 1, 24, BI_RGB, 0, 11811, 11811, 0, 0};
        std::memcpy(bytes, &header, sizeof header);
        for (std::int32_t row = 0; row < kHeight; ++row)
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const scanner::Rgb c = page->image.at(x, kHeight - 1 - row);
                std::uint8_t* p = bytes + 40 + stride * row + 3 * x;
                p[0] = c.blue, p[1] = c.green, p[2] = c.red;
            }
        return OCR_IMAGE_READY;
    }
};

template <class Pointer>
Pointer entry(HMODULE module, const char* name) {
    return reinterpret_cast<Pointer>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Loads the engine, runs what the host runs (a job when one is asked for) and unloads it.
void engineCycle(const std::string& path, const std::string& document, bool job) {
    const HMODULE engine = LoadLibraryA(path.c_str());
    ASSERT_NE(nullptr, engine) << path;
    ASSERT_EQ(1, entry<PFN_OCRIsAvailable>(engine, "OCRIsAvailable")());
    std::int32_t count = 0;
    ASSERT_EQ(OCR_SUCCESS, entry<PFN_OCRGetLanguageInfo>(engine, "OCRGetLanguageInfo")(nullptr, &count));
    ASSERT_GE(count, 1) << "the English model is there";
    const int init = entry<PFN_OCRInitialize>(engine, "OCRInitialize")(nullptr, "", "");
    if (job) {
        OcrPage page;
        ASSERT_EQ(OCR_SUCCESS, entry<PFN_OCRProcessImagesEx>(engine, "OCRProcessImagesEx")(
                                   &page, init, nullptr, 1, document.c_str(), "Text", &OcrPage::info, &OcrPage::data));
    }
    entry<PFN_OCRUninitialize>(engine, "OCRUninitialize")(init);
    FreeLibrary(engine);
}

}  // namespace

// The OmniPage-interface engine carries Tesseract, built on the win32 thread model with a
// mutex of its own: loading and freeing it a thousand times, and forty times with a job that
// loads the model and reads a page, keeps handles, thread-local slots and memory flat.
TEST(LoadCycles, TheOcrEngineLeavesNothingBehind) {
    const std::string path = joinPath(binDir(), "fctl_omnipage.dll");
    ScratchDir dir;
    const std::string document = dir.file("cycle.txt");
    ScopedEnv log("OMNIPAGE_CALLLOG", dir.file("omnipage.log"));
    ScopedEnv languages("OMNIPAGE_LANGUAGES", std::nullopt);
    for (const auto& [cycles, every, job] : {std::tuple{kCycles, kSampleEvery, false}, std::tuple{40, 10, true}}) {
        SCOPED_TRACE(job ? "with a job" : "load and unload");
        std::vector<ProcessFigures> samples;
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            ASSERT_NO_FATAL_FAILURE(engineCycle(path, document, job)) << "cycle " << cycle;
            DeleteFileA(dir.file("omnipage.log").c_str());
            if (cycle % every == 0) samples.push_back(ProcessFigures::sample());
        }
        EXPECT_EQ(std::vector<std::string>{}, growthBeyond(samples, {.heapBytes = kHeapSlack}));
    }
    EXPECT_NE(std::string::npos, readFile(document).find("Load and unload"));
}
