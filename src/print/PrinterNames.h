// The list of installed printers as the data-control module takes it: the names end to end,
// each with its NUL, then one more NUL. Free of Windows, so the packing is tested natively.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace printer_names {

// Bytes a caller gives each printer it was told of.
inline constexpr std::size_t kRoomPerPrinter = 260;

// Packs names in order while they fit, with the final NUL, into capacity bytes of out and
// zero-fills the rest; a name that would not fit ends the list. Returns the names packed.
// Nothing is written at or past out + capacity.
int pack(std::span<const std::string_view> names, char* out, std::size_t capacity);

}  // namespace printer_names
