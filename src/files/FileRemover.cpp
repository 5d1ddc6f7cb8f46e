/*
 * Deletes files on a second thread that needs two semaphore counts for each file: pending_ says a
 * path is stored, ahead_ that the caller lets it go. remove() starts the thread when the first
 * path comes, or deletes on the caller's thread when it cannot queue. finish() releases both
 * semaphores and joins.
 */
#include "files/FileRemover.h"

#include <climits>
#include <cstring>
#include <new>

#include "files/FileCtrl.h"

FileRemover::FileRemover(int capacity) noexcept
    : capacity_(capacity > 0 ? capacity : 0), paths_(new (std::nothrow) char[std::size_t(capacity_)][kPathLen]) {}

void FileRemover::remove(const char* path) noexcept {
    // A thread is worth starting for a second file that can go while the caller works.
    if (!thread_ && given_ == 0 && capacity_ > 1 && paths_) {
        pending_.reset(CreateSemaphoreA(nullptr, 0, LONG_MAX, nullptr));
        ahead_.reset(CreateSemaphoreA(nullptr, 0, LONG_MAX, nullptr));
        if (pending_ && ahead_) thread_.reset(CreateThread(nullptr, 0, run, this, 0, nullptr));
    }
    const LONG next = given_;
    if (!thread_ || next >= capacity_ || strnlen(path, kPathLen) >= kPathLen) {
        FileCtrl::DeleteFileTraced(path);
        return;
    }
    std::strcpy(paths_[next], path);
    // Published only after the path is copied, as the thread checks this count before it reads the
    // slot.
    InterlockedExchange(&given_, next + 1);
    ReleaseSemaphore(pending_.get(), 1, nullptr);
}

void FileRemover::goAhead() noexcept {
    if (thread_) ReleaseSemaphore(ahead_.get(), 1, nullptr);
}

void FileRemover::finish() noexcept {
    if (!thread_) return;
    // Every file may go; the count past the last file given ends the thread.
    ReleaseSemaphore(ahead_.get(), capacity_, nullptr);
    ReleaseSemaphore(pending_.get(), 1, nullptr);
    WaitForSingleObject(thread_.get(), INFINITE);
    // Once a path has been stored given_ stays above 0, so a later remove() starts no thread.
    thread_.reset();
}

DWORD WINAPI FileRemover::run(void* self) {
    FileRemover& remover = *static_cast<FileRemover*>(self);
    for (LONG next = 0;; ++next) {
        WaitForSingleObject(remover.pending_.get(), INFINITE);
        // After two files the third wake finds next 2 not below given_ 2 and returns before
        // waiting on ahead_.
        if (next >= InterlockedCompareExchange(&remover.given_, 0, 0)) return 0;
        WaitForSingleObject(remover.ahead_.get(), INFINITE);
        FileCtrl::DeleteFileTraced(remover.paths_[next]);
    }
}
