/*
 * Runs another program that takes the trace lock and keeps two named events in step with it. The
 * constructor returns once the holder signals ready or the wait runs out; release() signals the
 * other event and waits for the exit. The destructor also waits, but without signalling.
 */
#include "TraceLockHolder.h"

#include <gtest/gtest.h>

#include <string>

#include "TestEnv.h"

namespace testenv {

namespace {

constexpr DWORD kStartWaitMs = 10000;
constexpr DWORD kExitWaitMs = 20000;

std::string ownFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

}  // namespace

TraceLockHolder::TraceLockHolder(const char* program, const char* mode, int holdMs) {
    // The process id keeps the event names of test programs running at the same time apart.
    const std::string eventName = "fctl-holder-ready-" + std::to_string(GetCurrentProcessId());
    const std::string releaseName = "fctl-holder-release-" + std::to_string(GetCurrentProcessId());
    // Both events exist before the holder starts, so their names are there when it runs.
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
    release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
    std::string command = "\"" + joinPath(ownFolder(), program) + "\" " + mode + " " + std::to_string(holdMs) + " " +
                          eventName + " " + releaseName;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    EXPECT_TRUE(
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, kStartWaitMs));
    CloseHandle(ready);
}

TraceLockHolder::~TraceLockHolder() {
    // Comes before closing the handles, since the wait needs the process handle; it lasts at most
    // kExitWaitMs.
    waitForExit();
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    CloseHandle(release_);
}

void TraceLockHolder::waitForExit() { WaitForSingleObject(process_.hProcess, kExitWaitMs); }

void TraceLockHolder::release() {
    SetEvent(release_);
    waitForExit();
}

}  // namespace testenv
