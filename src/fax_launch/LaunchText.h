// Text the launchers build from a button's program path and parameters.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/ActionRecords.h"

namespace launch {

// Drive and folder of a program path, as the working folder it starts in: everything up to
// and including the last backslash or slash, else the drive ("C:"), else nothing.
std::string_view programFolder(std::string_view appPath);

// Room for two whole path fields joined by one blank.
inline constexpr std::size_t kCommandLineLen = 2 * kPathLen;

// "<path> <parameters>": the path unquoted and the blank there even with no parameters.
void joinCommandLine(char (&out)[kCommandLineLen], std::string_view path, std::string_view parameters);

}  // namespace launch
