#include "print/PrinterNames.h"

#include <cstring>

namespace printer_names {

int pack(std::span<const std::string_view> names, char* out, std::size_t capacity) {
    if (capacity == 0) return 0;
    std::memset(out, 0, capacity);
    std::size_t used = 0;
    int packed = 0;
    for (std::string_view name : names) {
        // The name, its NUL and the list's final NUL.
        if (name.size() + 2 > capacity - used) break;
        std::memcpy(out + used, name.data(), name.size());
        used += name.size() + 1;
        ++packed;
    }
    return packed;
}

}  // namespace printer_names
