// Binds the scan module and sets the scan parameters once, from wherever this program was
// copied to: the resource-module path ScanIF hands the module is this program's own.
// Usage: scan_if_probe DLL-FOLDER [FAILING-SIZE]. With a size, the first allocation of that
// size fails. It prints the setting's result ("result 0x..."), also its exit code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "FailingAllocation.h"
#include "scan/ScanIF.h"
#include "support/TraceLog.h"

namespace {

ResultCode setParameters() {
    ScanParam p{};
    p.ImageWidth = p.ImageLength = 1000;
    p.PixelType = 2;
    p.BitDepth = 24;
    p.XReso = p.YReso = 100;
    ScanIF scan;
    scan.InitInterFaceFunction("ksqdtwn.dll");
    const ResultCode result = scan.ScanParamSetting(nullptr, p, AppVersion{}, ScanDriver{"QD3 Scanner"});
    scan.CloseScanModule();
    scan.ReleaseInterFaceFunction();
    return result;
}

// The number of the first allocation of `size` bytes the setting makes, 0 for none; counted
// before the trace is opened, and the module's log of that run is dropped.
int allocationNumberOf(std::size_t size) {
    int number = 0;
    {
        testalloc::FailingAllocation counting(0);
        setParameters();
        number = testalloc::numberOf(counting.sizes(), size);
    }
    if (const char* calls = std::getenv("KSQDSCAN_CALLLOG")) DeleteFileA(calls);
    return number;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    SetDllDirectoryA(argv[1]);
    const int failing = argc > 2 ? allocationNumberOf(std::strtoul(argv[2], nullptr, 0)) : 0;
    if (argc > 2 && failing == 0) return 3;
    DebugCallOpen("QYDSK");
    ResultCode result = 0;
    {
        testalloc::FailingAllocation seam(failing);
        result = setParameters();
    }
    DebugCallClose();
    std::printf("result 0x%lX\n", static_cast<unsigned long>(result));
    return result;
}
