// Packed path lists: NUL-terminated paths laid end to end in a zero-filled buffer, the count
// travelling beside it.
#pragma once

#include <cstring>

// The entry after `entry`; the caller keeps within the list's count.
inline const char* NextPackedPath(const char* entry) { return entry + std::strlen(entry) + 1; }
