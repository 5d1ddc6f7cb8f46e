// Deletes files on a thread of its own, in the order given, each once the caller lets it go
// ahead: under Wine a scanned page of 26 MB takes 15 to 35 ms to delete, and the wineserver
// does it, answering nothing else meanwhile; the next page's encoding asks nothing of it, the
// lines and file openings before it do. Failures are traced as FileCtrl::DeleteFileTraced
// traces them, from that thread.
#pragma once

#include <windows.h>

#include <memory>

#include "model/ActionRecords.h"
#include "support/UniqueResource.h"

class FileRemover {
public:
    // At most capacity files; past that, with a capacity below 2 or without room or a
    // thread for them, each is deleted at once.
    explicit FileRemover(int capacity) noexcept;
    ~FileRemover() { finish(); }
    FileRemover(const FileRemover&) = delete;
    FileRemover& operator=(const FileRemover&) = delete;

    void remove(const char* path) noexcept;
    // Lets the next file given go.
    void goAhead() noexcept;
    // Returns once every file given is deleted (or its failure traced).
    void finish() noexcept;

private:
    static DWORD WINAPI run(void* self);

    int capacity_;
    std::unique_ptr<char[][kPathLen]> paths_;
    volatile LONG given_ = 0;
    win::UniqueHandle pending_;  // a semaphore: one count a file given, and one to end
    win::UniqueHandle ahead_;    // a semaphore: files that may go
    win::UniqueHandle thread_;
};
