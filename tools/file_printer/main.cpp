// Installs (or removes) a printer on Wine's PostScript driver whose port is a Unix file, so
// a demo's print jobs land in that file as PostScript.
//   fctl_file_printer.exe add "Printer name" /unix/path/out.ps
//   fctl_file_printer.exe remove "Printer name"
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "FilePrinters.h"

namespace {

constexpr char kDriver[] = "QD3 PostScript";

int usage() {
    std::fprintf(stderr, "usage: fctl_file_printer add NAME UNIX-PATH | remove NAME\n");
    return 2;
}

int removePrinter(const char* name) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterA(const_cast<char*>(name), &printer, &access)) return 0;  // nothing to remove
    const BOOL deleted = DeletePrinter(printer);
    ClosePrinter(printer);
    return deleted ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "remove") == 0) return removePrinter(argv[2]);
    if (argc != 4 || std::strcmp(argv[1], "add") != 0) return usage();
    removePrinter(argv[2]);
    const std::string error = file_printer::addPostScriptDriver(kDriver);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The printer stays installed after this program ends.
    file_printer::FilePrinters printers;
    if (!printers.add(argv[2], kDriver, argv[3])) {
        std::fprintf(stderr, "AddPrinterA failed, error %lu\n", GetLastError());
        return 1;
    }
    printers.keep();
    std::printf("printer \"%s\" prints to %s\n", argv[2], argv[3]);
    return 0;
}
