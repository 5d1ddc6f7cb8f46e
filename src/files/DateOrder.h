// The year/month order of the current user's short-date format, for date-named folders.
#pragma once

class DateOrder {
public:
    virtual ~DateOrder() = default;

    // "2007/05" or "05/2007" as the user's short date orders them, into at least 8 bytes;
    // year first when the format cannot be read.
    void FormatYearMonth(char* output, int size, int year, int month);
};
