// Fixed-size text fields. A field from outside may fill its whole size with no NUL, so
// every read stops at the field's end and every copy into a field goes through here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace text {

// The text of a field: up to its first NUL, or the whole field when it has none.
std::string_view fieldText(const char* field, std::size_t size);

// Puts at most destSize - 1 characters of the text into dest, NUL-terminated and
// zero-filled to its end. Returns the number of characters put.
std::size_t copyTerminated(char* dest, std::size_t destSize, std::string_view text);

// A field copied into one of its own size is copied whole, byte for byte, as records
// hand their fields on. Into a field of another size only the text travels, cut to fit
// and NUL-terminated. Returns the number of text characters put.
std::size_t copyInto(char* dest, std::size_t destSize, const char* src, std::size_t srcSize);

template <std::size_t D, std::size_t S>
std::size_t copyField(char (&dest)[D], const char (&src)[S]) {
    return copyInto(dest, D, src, S);
}

template <std::size_t D>
std::size_t copyField(char (&dest)[D], std::string_view text) {
    return copyTerminated(dest, D, text);
}

// A NUL-terminated copy of a field, for "%s" and other readers that need the NUL.
template <std::size_t N>
std::array<char, N + 1> terminated(const char (&field)[N]) {
    std::array<char, N + 1> copy;
    copyTerminated(copy.data(), copy.size(), fieldText(field, N));
    return copy;
}

}  // namespace text
