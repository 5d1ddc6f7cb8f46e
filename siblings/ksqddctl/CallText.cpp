/*
 * Turns one replacement of a button record into a single log text: the button number, the quoted
 * printer name, then the other differing fields by name only.
 */
#include "CallText.h"

#include <cstdio>

#include "SettingsFile.h"
#include "common/StandInText.h"

namespace ksqddctl {

std::string replacementArguments(std::int32_t buttonId, const QDBtnItem& held, const QDBtnItem& sent) {
    std::string out = standin::hexValue(buttonId) + " PrtDriverName=" +
                      standin::quoted(standin::fieldText(sent.PrtDriverName, sizeof sent.PrtDriverName));
    // Becomes a comma after the first name, so with nothing else changed no Changed= appears.
    std::string_view separator = " Changed=";
    for (std::string_view name : changedItemFields(held, sent)) {
        if (name == "PrtDriverName") continue;
        out.append(separator).append(name);
        separator = ",";
    }
    return out;
}

}  // namespace ksqddctl
