/*
 * Pure text work behind the file toolbox: date stamps, file names and in-place path edits, with no
 * call to the system. A short date becomes a stamp in two steps, PadDateFields to give each number
 * a fixed least width and then KeepDigits to drop the separators; MakeFileName sets the result
 * between format and counter. The path functions treat only the backslash as a separator.
 */
#include "files/FileNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "support/FixedText.h"

namespace file_names {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char toUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char toLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Appends within a fixed room and drops what does not fit.
class BoundedText {
public:
    // room leaves out the NUL, which this class does not write; callers take text() and terminate
    // their own copy.
    BoundedText(char* buffer, std::size_t room) : buffer_(buffer), room_(room) {}
    void put(char c) {
        if (used_ < room_) buffer_[used_++] = c;
    }
    void put(std::string_view text) {
        for (char c : text) put(c);
    }
    std::string_view text() const { return {buffer_, used_}; }

private:
    char* buffer_;
    std::size_t room_;
    std::size_t used_ = 0;
};

}  // namespace

// Rewrites up to three digit groups as slash-separated fields of at least two digits: "5/3/2007"
// becomes "05/03/2007". Other characters only separate groups, and the result is built aside
// because source still points into text.
void PadDateFields(char* text, int length) {
    if (!text || length <= 0) return;
    const std::string_view source = text::fieldText(text, static_cast<std::size_t>(length));
    char padded[kDateTextLen];
    BoundedText out(padded, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof padded) - 1);
    int fields = 0;
    for (std::size_t start = 0; start < source.size() && fields < 3; ++start) {
        if (!isDigit(source[start])) continue;
        std::size_t end = start;
        while (end < source.size() && isDigit(source[end])) ++end;
        // Leading zeros go, one digit stays: the field's value, at least two wide.
        std::size_t first = start;
        while (first + 1 < end && source[first] == '0') ++first;
        if (fields++ > 0) out.put('/');
        // "007" has been narrowed to "7" by now and comes out as "07".
        if (end - first < 2) out.put('0');
        out.put(source.substr(first, end - first));
        start = end;
    }
    text::copyTerminated(text, static_cast<std::size_t>(length), out.text());
}

void KeepDigits(char* text, int length) {
    if (!text || length <= 0) return;
    // The last byte stays for the NUL.
    const std::size_t size = static_cast<std::size_t>(length);
    // Looks at no more than size - 1 bytes, so at least one byte is left for the zero fill that
    // ends the text.
    const std::size_t scanned = text::fieldText(text, size - 1).size();
    std::size_t kept = 0;
    // Compacting in place works because kept never runs ahead of i.
    for (std::size_t i = 0; i < scanned; ++i)
        if (isDigit(text[i])) text[kept++] = text[i];
    std::memset(text + kept, 0, size - kept);
}

void DateStampFromShortDate(char* output, int size, const char* shortDate) {
    if (!output || size <= 0) return;
    char date[kDateTextLen];
    text::copyTerminated(date, sizeof date, shortDate ? shortDate : "");
    PadDateFields(date, kDateTextLen);
    KeepDigits(date, kDateTextLen);
    const std::string_view stamp = text::fieldText(date, sizeof date);
    // A stamp that does not fit is dropped whole, since a cut one would read as another date:
    // "05032007" needs a size of 9.
    text::copyTerminated(output, static_cast<std::size_t>(size),
                         stamp.size() < static_cast<std::size_t>(size) ? stamp : "");
}

void MakeFileName(char* output, std::size_t size, const char* format, const char* dateStamp, int counter,
                  const char* extension) {
    if (!output || size == 0) return;
    char counterText[16] = "";
    if (counter >= 0) std::snprintf(counterText, sizeof counterText, "_%05d", counter);
    // The format goes in as a plain argument, so a percent sign in it stays text. "Scan",
    // "05032007", 7 and ".pdf" give "Scan05032007_00007.pdf"; a longer result is cut to size - 1
    // characters.
    std::snprintf(output, size, "%s%s%s%s", format ? format : "", dateStamp ? dateStamp : "", counterText,
                  extension ? extension : "");
}

void ChangeCase(char* text, int upper) {
    if (!text) return;
    for (char* c = text; *c; ++c) *c = upper == 1 ? toUpper(*c) : toLower(*c);
}

// Returns the address of the trailing backslash, whether it was there before or has just been
// added.
char* AddBackslash(char* path, std::size_t size) {
    if (!path) return nullptr;
    const std::size_t length = text::fieldText(path, size).size();
    if (length == 0 || length == size) return nullptr;
    if (path[length - 1] == '\\') return path + length - 1;
    // Both the backslash and the NUL need room: with a size of 10, a length of 8 still fits and 9
    // does not.
    if (length + 1 >= size) return nullptr;
    path[length] = '\\';
    path[length + 1] = '\0';
    return path + length;
}

// Takes off one backslash at most. The result points at the last character as it was before the
// call, which is the new NUL if a backslash went.
char* RemoveBackslash(char* path) {
    if (!path || !*path) return path;
    char* last = path + std::strlen(path) - 1;
    if (*last == '\\') *last = '\0';
    return last;
}

int CountBackslashes(const char* path) {
    if (!path || !*path) return 0;
    int count = 0;
    // Starts at the second character, so a leading backslash is not counted; the empty check above
    // keeps this start inside the text.
    for (const char* c = path + 1; *c; ++c) count += *c == '\\';
    return count;
}

void GetParentFolder(char* output, std::size_t size, const char* path) {
    if (!output || size == 0) return;
    const std::size_t length = path ? text::fieldText(path, size - 1).size() : 0;
    std::size_t end = length;
    // A trailing backslash does not count as a level: "C:\a\b\" and "C:\a\b" both give "C:\a".
    if (end > 0 && path[end - 1] == '\\') --end;
    // Stands when no backslash is found after the first character; the path then comes back
    // unchanged, and MakeFolder takes the equal length as its sign to stop climbing.
    std::size_t cut = length;
    for (std::size_t i = end; i-- > 1;) {
        if (path[i] == '\\') {
            cut = i;
            break;
        }
    }
    // memmove, because output and path may be the same buffer, as in MakeFolder; a null path has a
    // cut of 0 and is not read.
    if (cut) std::memmove(output, path, cut);
    std::memset(output + cut, 0, size - cut);
}

}  // namespace file_names
