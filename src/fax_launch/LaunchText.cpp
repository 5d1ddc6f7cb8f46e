#include "fax_launch/LaunchText.h"

#include "support/FixedText.h"

namespace launch {

std::string_view programFolder(std::string_view appPath) {
    const std::size_t separator = appPath.find_last_of("\\/");
    if (separator != std::string_view::npos) return appPath.substr(0, separator + 1);
    if (appPath.size() >= 2 && appPath[1] == ':') return appPath.substr(0, 2);
    return {};
}

void joinCommandLine(char (&out)[kCommandLineLen], std::string_view path, std::string_view parameters) {
    // Each part is cut to a field's text, so both always fit with the blank and the NUL.
    path = path.substr(0, kPathLen - 1);
    parameters = parameters.substr(0, kPathLen - 1);
    std::size_t used = text::copyTerminated(out, kCommandLineLen, path);
    out[used++] = ' ';
    text::copyTerminated(out + used, kCommandLineLen - used, parameters);
}

}  // namespace launch
