// The walk over the card that finds the files to copy, without Windows: the card is reached
// through a Folder type that lists one folder's entries in the file system's order, so the
// walk can be run over a card that changes under it.
//
// Folder needs:
//   template <class Visit> void list(const char* folder, Visit visit);
//       // visit(name, Entry kind, last-write time as a FILETIME's 64-bit value)
//   static bool isLeadByte(unsigned char c);              // a double-byte character's first byte
//   void listed(const char* path);                        // an entry written to the list
//   void skipped(const char* folder, std::string_view name, Skip why);  // an entry left out
//   void listFull(int count);                             // the list's room is used up
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "card/CopyLists.h"
#include "model/ActionRecords.h"

namespace card {

// Characters the search pattern "*.*" adds to a folder.
inline constexpr std::size_t kPatternLen = 3;

enum class Entry { File, Folder, Link };

template <class Folder>
class SourceWalk {
public:
    // list null: the counting pass. times, when given, has room for the list's entries and
    // gets each listed file's last-write time at the entry's index.
    SourceWalk(Folder& folder, const CLTInfo& info, PackedListWriter* list, std::uint64_t* times = nullptr)
        : folder_(folder), info_(info), list_(list), times_(times) {}

    // folder: a NUL-terminated path that ends with a backslash and leaves room for "*.*".
    void walk(const char (&folder)[kPathLen]) {
        folder_.list(folder, [&](std::string_view name, Entry kind, std::uint64_t written) {
            if (stopped_ || name == "." || name == "..") return;
            if (kind == Entry::File)
                take(folder, name, written);
            else
                enter(folder, name, kind);
        });
    }

    int count() const { return count_; }

private:
    // Reported once, in the listing pass; the counting pass leaves out the same entries.
    void skip(const char* folder, std::string_view name, Skip why) {
        if (list_) folder_.skipped(folder, name, why);
    }
    bool usable(const char* folder, std::string_view name) {
        if (const auto problem = nameProblem(name, &Folder::isLeadByte)) {
            skip(folder, name, *problem);
            return false;
        }
        return true;
    }

    void enter(const char (&folder)[kPathLen], std::string_view name, Entry kind) {
        if (!usable(folder, name)) return;
        if (kind == Entry::Link) return skip(folder, name, Skip::Link);
        const std::size_t length = std::strlen(folder);
        // The search pattern on it must stay within what the ANSI search takes.
        if (length + name.size() + 1 + kPatternLen >= kShellPathLen) return skip(folder, name, Skip::TooLong);
        char sub[kPathLen];
        std::memcpy(sub, folder, length);
        name.copy(sub + length, name.size());
        sub[length + name.size()] = '\\';
        sub[length + name.size() + 1] = '\0';
        walk(sub);
    }

    void take(const char (&folder)[kPathLen], std::string_view name, std::uint64_t written) {
        if (!info_.CopyAllFiles && !isCopyFileType(name, info_)) return;
        if (!usable(folder, name)) return;
        char path[kPathLen];
        if (!joinPath(path, folder, name) || std::strlen(path) >= kShellPathLen)
            return skip(folder, name, Skip::TooLong);
        if (list_) {
            if (!list_->append(path)) {
                folder_.listFull(count_);
                stopped_ = true;
                return;
            }
            if (times_) times_[count_] = written;
            folder_.listed(path);
        }
        ++count_;
    }

    Folder& folder_;
    const CLTInfo& info_;
    PackedListWriter* list_;
    std::uint64_t* times_;
    int count_ = 0;
    bool stopped_ = false;
};

}  // namespace card
