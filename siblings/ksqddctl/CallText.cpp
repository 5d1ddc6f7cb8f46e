#include "CallText.h"

#include <cstdio>

#include "SettingsFile.h"
#include "support/FixedText.h"

namespace ksqddctl {

std::string hexValue(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return text;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && c != '"') {
            out += c;
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        out += escape;
    }
    return out + '"';
}

std::string quotedOrNull(const char* text) { return text ? quoted(text) : "(null)"; }

std::string replacementArguments(std::int32_t buttonId, const QDBtnItem& held, const QDBtnItem& sent) {
    std::string out = hexValue(buttonId) + " PrtDriverName=" +
                      quoted(text::fieldText(sent.PrtDriverName, sizeof sent.PrtDriverName));
    std::string_view separator = " Changed=";
    for (std::string_view name : changedItemFields(held, sent)) {
        if (name == "PrtDriverName") continue;
        out.append(separator).append(name);
        separator = ",";
    }
    return out;
}

}  // namespace ksqddctl
