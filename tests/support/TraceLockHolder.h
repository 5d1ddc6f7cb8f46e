// Another process owning the system-wide trace lock (tests/wine/mutex_holder.cpp), started
// and awaited until it owns it.
#pragma once

#include <windows.h>

namespace testenv {

class TraceLockHolder {
public:
    // program: the holder's file name, beside the running test program. mode "hold" keeps
    // the lock for holdMs or until release(), "abandon" exits owning it.
    TraceLockHolder(const char* program, const char* mode, int holdMs);
    ~TraceLockHolder();
    TraceLockHolder(const TraceLockHolder&) = delete;
    TraceLockHolder& operator=(const TraceLockHolder&) = delete;

    void waitForExit();
    // Lets the lock go now and waits until the holder has ended.
    void release();

private:
    PROCESS_INFORMATION process_{};
    HANDLE release_ = nullptr;
};

}  // namespace testenv
