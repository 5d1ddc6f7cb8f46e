// What a job on one of the file printers (tools/file_printer) put into its file.
#pragma once

#include <string>
#include <vector>

#include "FilePrinters.h"

namespace testprint {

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
