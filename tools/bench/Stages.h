// Where one page's conversion spends its time, stage by stage, so the next bottleneck shows.
#pragma once

#include <string>

namespace bench {

// Prints one "stage" line per kind of page and output format: load, row conversion,
// encode, write and free in milliseconds, the best of a few runs. pages holds a colour,
// a grey and a 1-bit page in turn; scratch is a folder for the outputs.
void printStages(const std::string& colour, const std::string& grey, const std::string& mono,
                 const std::string& scratch);

}  // namespace bench
