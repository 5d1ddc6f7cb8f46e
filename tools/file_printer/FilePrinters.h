// Printers that really print: Wine's PostScript driver with a Unix file as port, so each
// job's PostScript lands in that file. For the tests and the demo's prefix.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace file_printer {

// Copies the ghostscript package's PPD beside the spooler's drivers and adds a PostScript
// driver of that name; "" or what went wrong.
std::string addPostScriptDriver(const std::string& driverName);
void deletePrinterDriver(const std::string& driverName);

// Printers added for one case and deleted again when it ends.
class FilePrinters {
public:
    FilePrinters() = default;
    FilePrinters(const FilePrinters&) = delete;
    FilePrinters& operator=(const FilePrinters&) = delete;
    ~FilePrinters();
    // port: a Unix path the job's PostScript is written to.
    bool add(const std::string& name, const std::string& driver, const std::string& port);
    // Deletes one printer now.
    bool remove(const std::string& name);
    // Leaves every printer added so far installed.
    void keep();

private:
    struct Printer {
        std::string name;
        HANDLE handle;
    };
    std::vector<Printer> printers_;
};

}  // namespace file_printer
