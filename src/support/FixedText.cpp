/*
 * Reads and fills character fields within the sizes given, copying raw bytes only between fields
 * of equal size.
 */
#include "support/FixedText.h"

#include <algorithm>
#include <cstring>

namespace text {

std::string_view fieldText(const char* field, std::size_t size) {
    const void* nul = std::memchr(field, '\0', size);
    return {field, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : size};
}

std::size_t copyTerminated(char* dest, std::size_t destSize, std::string_view text) {
    if (destSize == 0) return 0;
    // One place is kept for the NUL: ten characters into a field of 8 are cut to 7.
    const std::size_t length = std::min(text.size(), destSize - 1);
    // An empty view may have a null data pointer, which memcpy must not get.
    if (length) std::memcpy(dest, text.data(), length);
    std::memset(dest + length, 0, destSize - length);
    return length;
}

std::size_t copyInto(char* dest, std::size_t destSize, const char* src, std::size_t srcSize) {
    if (destSize != srcSize) return copyTerminated(dest, destSize, fieldText(src, srcSize));
    std::memcpy(dest, src, srcSize);
    return fieldText(dest, destSize).size();
}

}  // namespace text
