// The year/month order of the user's short-date format, without Windows: DateOrder reads
// the format from the registry and hands it here.
#pragma once

namespace date_order {

// Bytes of the year/month text with its NUL: "2007/05".
inline constexpr int kYearMonthLen = 8;

// Lower case, ASCII letters only; a null or empty text is left alone.
void ToLower(char* text);

// First position of c in the text, or -1.
int FindChar(const char* text, char c);

// "%04d/%02d" (year, month) unless the short-date format names the month before the year,
// then "%02d/%04d" (month, year); a null format keeps the year first. Written only when
// size is at least kYearMonthLen; a year above 9999 or a month above 99 is cut to fit.
void FormatYearMonth(char* output, int size, int year, int month, const char* shortDateFormat);

}  // namespace date_order
