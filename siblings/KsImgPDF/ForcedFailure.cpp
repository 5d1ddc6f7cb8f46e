/*
 * Decides whether a comma-separated setting asks for the current call to fail. failureForced cuts
 * the setting at its commas and hands each trimmed item to matches, which compares it, case
 * included, with the call's word and, for writes, the page number. Nothing is remembered between
 * calls.
 */
#include "KsImgPDF/ForcedFailure.h"

#include <charconv>

namespace pdf {
namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool matches(std::string_view item, Call call, int page) {
    switch (call) {
    case Call::Open: return item == "open";
    case Call::Close: return item == "close";
    case Call::Write: break;
    }
    if (item == "write") return true;
    constexpr std::string_view prefix = "write:";
    if (!item.starts_with(prefix)) return false;
    item.remove_prefix(prefix.size());
    int wanted = 0;
    // The number must fill the rest of the item: "write:3" hits page 3 alone, while "write:" and
    // "write:3x" match no page.
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), wanted);
    return error == std::errc() && end == item.data() + item.size() && wanted == page;
}

}  // namespace

bool failureForced(std::string_view setting, Call call, int page) {
    while (!setting.empty()) {
        const auto comma = setting.find(',');
        if (matches(trimmed(setting.substr(0, comma)), call, page)) return true;
        if (comma == std::string_view::npos) break;
        setting.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace pdf
