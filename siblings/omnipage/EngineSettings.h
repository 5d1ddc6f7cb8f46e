// The OmniPage stand-in's settings and records, free of Windows.
#pragma once

#include <OmniPageOcr.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace omnipage {

// True when the comma-separated list holds the word.
bool listed(std::string_view list, std::string_view word);

// "English=7|Japanese=3": each name up to its last '=', then its identifier (decimal or 0x).
// Unset: English, German and French with identifiers of the engine's own (the engine offers
// those of them it has a model for).
std::vector<OCRLang> languageList(const std::string& setting);

// "Text=txt|HTML 3.2=htm": the pairs as the engine lays them out, each text with its NUL.
std::string formatList(const std::string& setting);

// The file extension the format list (as in formatList) gives the named format; empty when
// the list does not name it.
std::string formatExtension(const std::string& setting, std::string_view name);

// The information header, palette and pixels of a block: "block SIZE header W H BITS
// colours N pixels CHECKSUM", the checksum an FNV-1a hash of the bytes after the palette.
std::string describeBlock(const std::uint8_t* block, std::size_t size);

std::string hexText(std::uintptr_t value);
std::string quoted(const char* text);

}  // namespace omnipage
