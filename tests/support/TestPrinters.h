// Printers that really print, for tests: Wine's PostScript driver with a Unix file as port,
// so each job's PostScript lands in that file; and what a job put there.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testprint {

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

private:
    struct Printer {
        std::string name;
        HANDLE handle;
    };
    std::vector<Printer> printers_;
};

// One image the job drew: its top-left corner and size in device pixels, from the
// translation and scale the driver set up for it.
struct DrawnImage {
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
    bool operator==(const DrawnImage&) const = default;
};

struct PrintedJob {
    bool read = false;
    std::string title;
    std::string orientation;  // "Portrait" or "Landscape"
    int pages = 0;
    std::vector<DrawnImage> images;  // in page order
};

// The PostScript Wine's driver wrote (a Windows path to it).
PrintedJob readPostScript(const std::string& path);

}  // namespace testprint
