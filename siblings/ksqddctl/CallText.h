// Arguments as the call log writes them, so lines stay one per call and compare exactly.
#pragma once

#include <ksqddctl.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace ksqddctl {

// 0x and upper-case hex digits of the 32-bit pattern: 0x82000001, 0x42.
std::string hexValue(std::int32_t value);

// Between double quotes, byte for byte, except '"' and bytes below 0x20, which become
// \xNN so a line never breaks; backslashes stay as they are, for readable paths.
std::string quoted(std::string_view text);
// As quoted, or (null) for a missing text.
std::string quotedOrNull(const char* text);

// The arguments of a SetQDBtnItem_Str call: the button, the printer name it carries, and
// any other field that differs from the record the module held for that button.
std::string replacementArguments(std::int32_t buttonId, const QDBtnItem& held, const QDBtnItem& sent);

}  // namespace ksqddctl
