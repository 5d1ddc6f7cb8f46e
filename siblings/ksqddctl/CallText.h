// Arguments as the call log writes them, so lines stay one per call and compare exactly;
// single values are quoted and numbered as in common/StandInText.h.
#pragma once

#include <ksqddctl.h>

#include <cstdint>
#include <string>

namespace ksqddctl {

// The arguments of a SetQDBtnItem_Str call: the button, the printer name it carries, and
// any other field that differs from the record the module held for that button.
std::string replacementArguments(std::int32_t buttonId, const QDBtnItem& held, const QDBtnItem& sent);

}  // namespace ksqddctl
