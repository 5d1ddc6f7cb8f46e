/*
 * Decides between year/month and month/year by whether y or m comes first in the lowered format
 * text, then writes the fixed-width result in one copy.
 */
#include "files/DateOrderRules.h"

#include <cstdio>
#include <cstring>

#include "support/FixedText.h"

namespace date_order {

namespace {

// Bytes of the short-date format read from the registry.
constexpr int kFormatLen = 260;

bool monthBeforeYear(const char* shortDateFormat) {
    char lowered[kFormatLen + 1];
    text::copyTerminated(lowered, sizeof lowered, text::fieldText(shortDateFormat, kFormatLen));
    ToLower(lowered);
    // For "M/d/yyyy" y is at 4 and m at 0, so the month leads; for "yyyy/MM/dd" 0 is not above 5.
    // With neither letter both are -1 and the year leads.
    return FindChar(lowered, 'y') > FindChar(lowered, 'm');
}

}  // namespace

void ToLower(char* text) {
    if (!text) return;
    for (char* c = text; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
}

int FindChar(const char* text, char c) {
    if (!text) return -1;
    const char* found = std::strchr(text, c);
    // strchr finds the closing NUL when c is NUL; the test on c turns that into -1.
    return found && c ? static_cast<int>(found - text) : -1;
}

void FormatYearMonth(char* output, int size, int year, int month, const char* shortDateFormat) {
    if (!output || size < kYearMonthLen) return;
    char yearMonth[kYearMonthLen] = {};
    if (shortDateFormat && monthBeforeYear(shortDateFormat))
        std::snprintf(yearMonth, sizeof yearMonth, "%02d/%04d", month, year);
    else
        std::snprintf(yearMonth, sizeof yearMonth, "%04d/%02d", year, month);
    std::memcpy(output, yearMonth, sizeof yearMonth);
}

}  // namespace date_order
