// Sends the files named on the command line as one MAPI message and prints the result in
// hex, tracing through the KsDbgOut.dll beside it. The MAPI tests run it where the loader
// is told per program how to treat MAPI32.DLL, which a running test cannot change for itself.
//   mapi_mail_probe.exe DLL-FOLDER LIBRARY-PATH FILE...   (DLL-FOLDER "" for none)
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <vector>

#include "model/ActionRecords.h"
#include "scan/MapiMail.h"
#include "scan/ScannedFileList.h"
#include "support/TraceLog.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int fileCount = argc - 3;
    std::vector<char> list(static_cast<std::size_t>(fileCount) * kPathLen, '\0');
    std::size_t used = 0;
    for (int i = 3; i < argc; ++i) scanned_files::PackEntry(list.data(), list.size(), used, "", argv[i], kPathLen);
    DebugCallOpen("QYDSK");
    if (*argv[1]) SetDllDirectoryA(argv[1]);
    const ResultCode result = mapi_mail::SendMail(list.data(), fileCount, ".jpg", argv[2]);
    DebugCallClose();
    std::printf("0x%X\n", static_cast<unsigned>(result));
    return 0;
}
