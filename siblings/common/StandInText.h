// Texts the stand-ins read and write: their settings' integers, their call logs' quoting,
// and bounded copies of fixed text fields. Free of Windows, so tested natively too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// Decimal (optionally signed) or 0x-hex, anything from INT32_MIN to UINT32_MAX, wrapped
// into 32 bits; nullopt for anything else, blanks included.
std::optional<std::int32_t> parseInteger(std::string_view text);

// 0x and upper-case hex digits of the 32-bit pattern: 0x82000001, 0x42.
std::string hexValue(std::int32_t value);

// Between double quotes, byte for byte, except '"' and bytes below 0x20, which become
// \xNN so a line never breaks; backslashes stay as they are, for readable paths.
std::string quoted(std::string_view text);
// As quoted, or (null) for a missing text.
std::string quotedOrNull(const char* text);

// A field's text: up to its first NUL, or the whole field when it has none.
std::string_view fieldText(const char* field, std::size_t size);

// At most size - 1 characters of text into buffer, NUL-terminated and zero-filled to its
// end; false (nothing written) when there is no buffer or no room for the NUL.
bool copyTerminated(char* buffer, std::size_t size, std::string_view text);

}  // namespace standin
