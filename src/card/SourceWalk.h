// The walk over the card that finds the files to copy, without Windows: the card is reached
// through a Folder type that lists one folder's entries in the file system's order, so the
// walk can be run over a card that changes under it.
//
// Folder needs:
//   template <class Visit> void list(const char* folder, Visit visit);  // visit(name, isFolder)
//   void listed(const char* path);                        // an entry written to the list
//   void skipped(const char* folder, std::string_view name);  // a path too long for its buffer
//   void listFull(int count);                             // the list's room is used up
#pragma once

#include <cstring>
#include <string_view>

#include "card/CopyLists.h"
#include "model/ActionRecords.h"

namespace card {

// Characters the search pattern "*.*" adds to a folder.
inline constexpr std::size_t kPatternLen = 3;

template <class Folder>
class SourceWalk {
public:
    // list null: the counting pass.
    SourceWalk(Folder& folder, const CLTInfo& info, PackedListWriter* list)
        : folder_(folder), info_(info), list_(list) {}

    // folder: a NUL-terminated path that ends with a backslash and leaves room for "*.*".
    void walk(const char (&folder)[kPathLen]) {
        folder_.list(folder, [&](std::string_view name, bool isFolder) {
            if (stopped_ || name == "." || name == "..") return;
            if (isFolder)
                enter(folder, name);
            else
                take(folder, name);
        });
    }

    int count() const { return count_; }

private:
    void enter(const char (&folder)[kPathLen], std::string_view name) {
        const std::size_t length = std::strlen(folder);
        char sub[kPathLen];
        if (length + name.size() + 1 + kPatternLen >= kPathLen) {
            folder_.skipped(folder, name);
            return;
        }
        std::memcpy(sub, folder, length);
        name.copy(sub + length, name.size());
        sub[length + name.size()] = '\\';
        sub[length + name.size() + 1] = '\0';
        walk(sub);
    }

    void take(const char (&folder)[kPathLen], std::string_view name) {
        if (!info_.CopyAllFiles && !isCopyFileType(name, info_)) return;
        char path[kPathLen];
        if (!joinPath(path, folder, name)) {
            folder_.skipped(folder, name);
            return;
        }
        if (list_) {
            if (!list_->append(path)) {
                folder_.listFull(count_);
                stopped_ = true;
                return;
            }
            folder_.listed(path);
        }
        ++count_;
    }

    Folder& folder_;
    const CLTInfo& info_;
    PackedListWriter* list_;
    int count_ = 0;
    bool stopped_ = false;
};

}  // namespace card
