// Binds the scan module and sets the scan parameters once, from wherever this program was
// copied to: the resource-module path ScanIF hands the module is this program's own.
// Usage: scan_if_probe DLL-FOLDER. The exit code is the parameter setting's result.
#include <windows.h>

#include "scan/ScanIF.h"
#include "support/TraceLog.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    SetDllDirectoryA(argv[1]);
    DebugCallOpen("QYDSK");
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
    DebugCallClose();
    return result;
}
