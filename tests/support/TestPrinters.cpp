/*
 * Reads a PostScript file line by line and gathers the job's title, orientation, page count and
 * images. The position and size lines come before the image they belong to, so they collect in
 * pending until "image" stores it.
 */
#include "TestPrinters.h"

#include <fstream>
#include <sstream>

namespace testprint {

PrintedJob readPostScript(const std::string& path) {
    PrintedJob job;
    std::ifstream in(path, std::ios::binary);
    // An unreadable file leaves read false, which tells it from a job without pages.
    if (!in) return job;
    job.read = true;
    std::string line;
    DrawnImage pending;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "%%Title:") std::getline(words >> std::ws, job.title);
        else if (keyword == "%%Orientation:") words >> job.orientation;
        else if (keyword == "%%Page:") ++job.pages;
        else if (keyword == "gsave") pending = {};
        else if (keyword == "image") job.images.push_back(pending);
        else {
            // "X Y translate" places an image's corner, "W H scale" sizes it.
            long a = 0, b = 0;
            std::string op;
            std::istringstream numbers(line);
            // The eof test accepts only lines that end right after the operator, such as "100 200
            // translate".
            if (numbers >> a >> b >> op && numbers.eof()) {
                if (op == "translate") pending.x = a, pending.y = b;
                if (op == "scale") pending.width = a, pending.height = b;
            }
        }
    }
    return job;
}

}  // namespace testprint
