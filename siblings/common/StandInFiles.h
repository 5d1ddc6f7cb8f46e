// What every stand-in module needs: where it finds its settings and writes its log, and
// the file access itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin {

// A variable of the process environment (not the C runtime's copy, so tests can set it at
// run time); empty when unset.
std::string envValue(const char* name);

// The path named by the environment variable, read from the process environment so tests
// can set it at run time; else the file name in the folder of this module.
std::string configuredPath(const char* envName, const char* fileName);

std::optional<std::string> readWholeFile(const std::string& path);

// One append per call, so lines of concurrent writers stay whole. True when all was written.
bool appendToFile(const std::string& path, std::string_view text);

// A handle that writes at the file's end, each write as one append (a retry while another
// writer holds the file for a moment); null when the file cannot be had. Not deletable
// while open, so nothing is written into a file already gone.
void* openForAppend(const std::string& path);
// One write of all of text; true when all was written.
bool writeAll(void* file, std::string_view text);

void debugNote(const std::string& text);

}  // namespace standin
