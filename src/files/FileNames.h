// The text side of FileCtrl: destination names, date stamps and in-place path edits.
// Every edit stays inside the buffer size it is given and leaves the text NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "model/ActionRecords.h"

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

// Upper case when upper is 1, else lower case; ASCII letters only, byte by byte.
void ChangeCase(char* text, int upper);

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

// The highest counter a name can carry.
inline constexpr int kLastCounter = 99999;

// One list of destination names.
struct PathListRequest {
    const char* folder;     // with its trailing backslash, or empty
    const char* format;
    const char* dateStamp;  // built once for the whole list; null leaves the date out
    const char* extension;
    int fileCount;
    bool withCounter;  // counts from 0 past taken names
    bool overwrite;    // takes every name, taken or not
};

// Packs request.fileCount paths into list, a zero-filled buffer of fileCount * kPathLen
// bytes. exists(path) tells whether a name is taken; accepted(path) hears of each entry put.
// False when the names run out: a taken name without a counter, or no free name up to
// kLastCounter; what was put stays, and nothing follows it.
template <class Exists, class Accepted>
bool BuildPathList(char* list, const PathListRequest& request, Exists&& exists, Accepted&& accepted) {
    int counter = 0;
    char* position = list;
    // A taken name left at the end would read as one more entry.
    const auto runOut = [&position] {
        std::memset(position, 0, kPathLen);
        return false;
    };
    // Entry k starts at most k * kPathLen bytes in, as every entry is shorter than kPathLen,
    // so a whole kPathLen copy at position stays inside the list.
    for (int entry = 0; entry < request.fileCount;) {
        if (request.withCounter && counter > kLastCounter) return runOut();
        char name[kPathLen];
        MakeFileName(name, sizeof name, request.format, request.dateStamp, request.withCounter ? counter++ : -1,
                     request.extension);
        char fullPath[kPathLen] = {};
        std::snprintf(fullPath, sizeof fullPath, "%s%s", request.folder, name);
        std::memcpy(position, fullPath, sizeof fullPath);
        if (request.overwrite || !exists(static_cast<const char*>(fullPath))) {
            accepted(static_cast<const char*>(fullPath));
            position += std::strlen(fullPath) + 1;
            ++entry;
        } else if (!request.withCounter) {
            // Without a counter the same taken name would come back forever.
            return runOut();
        }
    }
    return true;
}

}  // namespace file_names
