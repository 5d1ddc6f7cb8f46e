/*
 * Registers a PostScript driver with the print spooler and manages printers that use it.
 * addPostScriptDriver has to succeed before add can name that driver. The spooler holds the
 * printers themselves; a FilePrinters object holds their open handles, and an entry in its list
 * means the destructor will delete that printer.
 */
#include "FilePrinters.h"

#include <winspool.h>

namespace file_printer {

namespace {

constexpr char kGhostscriptShare[] = "Z:\\usr\\share\\ghostscript\\";
constexpr char kPpdName[] = "ghostpdf.ppd";

// The PostScript driver's PPD from the ghostscript package, under its versioned folder.
std::string findGhostscriptPpd() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((std::string(kGhostscriptShare) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    std::string ppd;
    // The first match is already in found, so the body runs before FindNextFileA. The search ends
    // at the first folder that contains the PPD, in listing order, not by comparing versions.
    do {
        const std::string candidate = std::string(kGhostscriptShare) + found.cFileName + "\\lib\\" + kPpdName;
        if (found.cFileName[0] != '.' && GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES)
            ppd = candidate;
    } while (ppd.empty() && FindNextFileA(search, &found));
    FindClose(search);
    return ppd;
}

// The driver finds its PPD by file name among the spooler's drivers.
bool copyPpdToDrivers(const std::string& ppd) {
    char folder[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder, &needed))
        return false;
    const std::string target = std::string(folder) + "\\" + kPpdName;
    // FALSE lets the copy replace a PPD left by an earlier install.
    return CopyFileA(ppd.c_str(), target.c_str(), FALSE) != FALSE;
}

}  // namespace

std::string addPostScriptDriver(const std::string& driverName) {
    const std::string ppd = findGhostscriptPpd();
    if (ppd.empty()) return std::string("no ") + kPpdName + " under " + kGhostscriptShare + ": tools/install-deps.sh installs ghostscript";
    if (!copyPpdToDrivers(ppd)) return "the PPD could not be copied, error " + std::to_string(GetLastError());
    DRIVER_INFO_3A info{};
    info.cVersion = 3;
    info.pName = const_cast<char*>(driverName.c_str());
    info.pDriverPath = const_cast<char*>("wineps.drv");
    info.pConfigFile = const_cast<char*>("wineps.drv");
    // Only a bare file name, which is why the PPD must be copied to the drivers folder before the
    // driver is added.
    info.pDataFile = const_cast<char*>(kPpdName);
    if (!AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&info)))
        return "AddPrinterDriverA failed, error " + std::to_string(GetLastError());
    return {};
}

// The spooler refuses while a printer still uses the driver, so delete those printers first. The
// result is not reported.
void deletePrinterDriver(const std::string& driverName) {
    DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(driverName.c_str()));
}

FilePrinters::~FilePrinters() {
    for (const Printer& printer : printers_) {
        // Deleting needs the open handle, so closing comes second.
        DeletePrinter(printer.handle);
        ClosePrinter(printer.handle);
    }
}

bool FilePrinters::add(const std::string& name, const std::string& driver, const std::string& port) {
    PRINTER_INFO_2A info{};
    info.pPrinterName = const_cast<char*>(name.c_str());
    info.pDriverName = const_cast<char*>(driver.c_str());
    info.pPortName = const_cast<char*>(port.c_str());
    info.pPrintProcessor = const_cast<char*>("WinPrint");
    info.pDatatype = const_cast<char*>("RAW");
    HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    // The list takes over the handle; a failed add leaves nothing to clean up.
    if (printer) printers_.push_back({name, printer});
    return printer != nullptr;
}

void FilePrinters::keep() {
    for (const Printer& printer : printers_) ClosePrinter(printer.handle);
    // Emptying the list is what keeps the printers installed, as the destructor then finds nothing
    // to delete.
    printers_.clear();
}

bool FilePrinters::remove(const std::string& name) {
    for (auto it = printers_.begin(); it != printers_.end(); ++it) {
        if (it->name != name) continue;
        const bool deleted = DeletePrinter(it->handle) != FALSE;
        ClosePrinter(it->handle);
        // The entry goes even if deletion failed, because its handle is closed. The erase
        // invalidates the iterator, so the loop must end here.
        printers_.erase(it);
        return deleted;
    }
    return false;
}

}  // namespace file_printer
