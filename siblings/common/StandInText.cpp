/*
 * Converts between text and 32-bit integers and prepares strings for log lines and fixed-size
 * fields. parseInteger settles sign, prefix and range around digitsValue, which reads bare digits;
 * quotedOrNull adds the null case to quoted. The functions share no state.
 */
#include "common/StandInText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace standin {

namespace {

std::optional<std::uint64_t> digitsValue(std::string_view digits, unsigned base) {
    // Ten digits cover the largest 32-bit value in decimal, and even ten hex digits take only 40
    // bits, so value cannot overflow.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

}  // namespace

// Values above INT32_MAX wrap: "4294967295" and "0xFFFFFFFF" both give -1. A sign before 0x is
// refused, because the text then goes the decimal way and stops at the x.
std::optional<std::int32_t> parseInteger(std::string_view text) {
    std::optional<std::uint64_t> magnitude;
    const bool negative = !text.empty() && text.front() == '-';
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        magnitude = text.size() <= 10 ? digitsValue(text.substr(2), 16) : std::nullopt;
    else
        magnitude = digitsValue(negative ? text.substr(1) : text, 10);
    constexpr std::uint64_t kMaxNegative = std::uint64_t{1} << 31;
    if (!magnitude || *magnitude > std::numeric_limits<std::uint32_t>::max() ||
        (negative && *magnitude > kMaxNegative))
        return std::nullopt;
    // The unsigned subtraction wraps, and its low 32 bits are the two's complement: "-1" becomes
    // 0xFFFFFFFF.
    const auto bits = static_cast<std::uint32_t>(negative ? 0 - *magnitude : *magnitude);
    return static_cast<std::int32_t>(bits);
}

std::string hexValue(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return text;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would compare as negative and be escaped; the
        // cast lets them through.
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

std::string_view fieldText(const char* field, std::size_t size) {
    // The search stops at size, so a field without a NUL is not read past its end.
    const void* end = std::memchr(field, '\0', size);
    return {field, end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size};
}

bool copyTerminated(char* buffer, std::size_t size, std::string_view text) {
    if (!buffer || size == 0) return false;
    // Keeps one byte back for the NUL: with size 4, "abcdef" becomes "abc". The memset then writes
    // at least that byte.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    std::memset(buffer + n, 0, size - n);
    return true;
}

}  // namespace standin
