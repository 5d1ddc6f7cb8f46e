// Application identifiers of the viewers, as the data-control module names them; the scan
// delivery, the card view and the fax view share this numbering.
#pragma once

#include <cstdint>

namespace viewer {

inline constexpr std::int32_t PaperPortA = 0x21;
inline constexpr std::int32_t PaperPortB = 0x22;
inline constexpr std::int32_t PaperPortC = 0x42;
inline constexpr std::int32_t PageManagerA = 0x1F;
inline constexpr std::int32_t PageManagerB = 0x20;
inline constexpr std::int32_t PageManagerC = 0x31;

enum class Kind { Other, PaperPort, PageManager };

constexpr Kind kindOf(std::int32_t appId) {
    switch (appId) {
        case PaperPortA:
        case PaperPortB:
        case PaperPortC: return Kind::PaperPort;
        case PageManagerA:
        case PageManagerB:
        case PageManagerC: return Kind::PageManager;
        default: return Kind::Other;
    }
}

}  // namespace viewer
