// The text side of FileCtrl: destination names, date stamps and in-place path edits.
// Every edit stays inside the buffer size it is given and leaves the text NUL-terminated.
#pragma once

#include <cstddef>

namespace file_names {

// Bytes of the buffer the short date is formatted into.
inline constexpr int kDateTextLen = 260;

// Rewrites the first three digit runs of the text as "%02d" fields joined by "/"
// ("5/9/2007" -> "05/09/2007"); later runs are dropped. length is the buffer's size.
void PadDateFields(char* text, int length);

// Keeps the digits among the first length bytes, in order, and NUL-fills the rest of them.
void KeepDigits(char* text, int length);

// The date stamp of a formatted short date: padded fields, digits only. Empty when it
// does not fit into size bytes with its NUL.
void DateStampFromShortDate(char* output, int size, const char* shortDate);

// format + stamp (when not null) + "_%05d" of the counter (when 0 or more) + extension,
// cut to fit size bytes.
void MakeFileName(char* output, std::size_t size, const char* format, const char* dateStamp, int counter,
                  const char* extension);

// Every blank in the first length bytes becomes NUL; returns buffer + length.
char* SpacesToNul(char* buffer, int length);

// Upper case when upper is 1, else lower case; ASCII letters only, byte by byte.
void ChangeCase(char* text, int upper);

// Puts a backslash first unless there is one, shifting the text right within size bytes;
// a text that fills the buffer loses its last character, never its NUL.
char* PrependBackslash(char* path, std::size_t size);

// Appends a backslash unless the text ends with one. Returns the trailing backslash, or
// nullptr for an empty text or one with no room left in its size bytes.
char* AddBackslash(char* path, std::size_t size);

// Removes one trailing backslash. Returns where the last character was (the path itself
// when it is empty).
char* RemoveBackslash(char* path);

// Backslashes from the second character on.
int CountBackslashes(const char* path);

// The path up to its last backslash that is not its first character, one trailing
// backslash skipped; unchanged when there is none. output and path may be the same.
void GetParentFolder(char* output, std::size_t size, const char* path);

}  // namespace file_names
