// Where the stand-in finds its settings and writes its call log, and the file access itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ksqddctl {

// The path named by the environment variable, read from the process environment so tests
// can set it at run time; else the file name in the folder of this DLL.
std::string configuredPath(const char* envName, const char* fileName);

std::optional<std::string> readWholeFile(const std::string& path);

// One append per call, so lines of concurrent writers stay whole.
void appendToFile(const std::string& path, std::string_view text);

void debugNote(const std::string& text);

}  // namespace ksqddctl
