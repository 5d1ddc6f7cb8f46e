#include "PaperPortStandIn.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

namespace testenv {

namespace {

constexpr const char* kServerExe = "fctl_paperport.exe";
constexpr const char* kLockName = "FctlTest.PaperPortStandIn";
// A server nobody reached ends after its own idle time of 10 s; a loaded machine needs the margin.
constexpr DWORD kServerEndMs = 30000;

std::vector<DWORD> serverProcesses() {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 entry{};
    // Process32First fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (lstrcmpiA(entry.szExeFile, kServerExe) == 0) ids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

void setDword(const char* name, DWORD value) {
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetKeyValueA(HKEY_CURRENT_USER, paperport::kSettingsKey, name, REG_DWORD, &value, sizeof value))
        << name;
}

// The per-run registration of tools/setup-prefix.sh.
bool standInRegistered() {
    const std::string key = std::string(paperport::kProgId) + "\\CLSID";
    char clsid[64];
    DWORD size = sizeof clsid;
    return RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, clsid, &size) ==
               ERROR_SUCCESS &&
           lstrcmpiA(clsid, paperport::kClsidText) == 0;
}

}  // namespace

PaperPortStandIn::PaperPortStandIn(const PaperPortBehaviour& behaviour) : log_(dir_.file("paperport.log")) {
    lock_ = CreateMutexA(nullptr, FALSE, kLockName);
    EXPECT_NE(nullptr, lock_);
    // Without a mutex there is nothing to wait on, and WAIT_FAILED makes the check below report
    // it.
    DWORD waited = lock_ ? WaitForSingleObject(lock_, 120000) : WAIT_FAILED;
    // An abandoned mutex means its last owner ended without releasing it. Ownership still passes
    // to this thread, and leftover settings are cleared below.
    EXPECT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) << "stand-in lock not taken";
    EXPECT_TRUE(waitUntilNoServer(kServerEndMs)) << "a stand-in server from before still runs";
    EXPECT_TRUE(standInRegistered())
        << "the prefix lacks the stand-in as PaperPort.Application: run under tools/wine-session.sh with FCTL_BIN_DIR";
    // Values from an interrupted run must not mix with the new ones. The key is usually absent, so
    // the result is not checked.
    RegDeleteTreeA(HKEY_CURRENT_USER, paperport::kSettingsKey);
    // The size of a REG_SZ value includes its terminating NUL, hence the 1 added.
    EXPECT_EQ(ERROR_SUCCESS, RegSetKeyValueA(HKEY_CURRENT_USER, paperport::kSettingsKey, paperport::kLogFileValue,
                                             REG_SZ, log_.c_str(), static_cast<DWORD>(log_.size() + 1)));
    setDword(paperport::kDesktopValue, static_cast<DWORD>(behaviour.desktop));
    setDword(paperport::kBusyCountValue, behaviour.busyCount);
    setDword(paperport::kBusyDelayValue, behaviour.busyDelayMs);
    setDword(paperport::kRefuseValue, behaviour.refuseCreate ? 1 : 0);
}

PaperPortStandIn::~PaperPortStandIn() {
    if (!waitUntilNoServer(kServerEndMs)) {
        // This failure is not fatal, so the clean-up below still runs and the next test does not
        // inherit the server.
        ADD_FAILURE() << "the stand-in server did not end after its last object";
        for (DWORD id : serverProcesses()) {
            HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
            // The process may have ended since the list was taken, and then there is nothing to
            // open.
            if (!process) continue;
            TerminateProcess(process, 1);
            // TerminateProcess only starts the ending, so the wait gives it up to 5 s to finish.
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
    // This must happen while the mutex is still held; after its release another test may already
    // have written its own settings under this key.
    RegDeleteTreeA(HKEY_CURRENT_USER, paperport::kSettingsKey);
    if (lock_) {
        ReleaseMutex(lock_);
        CloseHandle(lock_);
    }
}

bool PaperPortStandIn::waitUntilNoServer(DWORD timeoutMs) const {
    const DWORD start = GetTickCount();
    while (!serverProcesses().empty()) {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. A timeout of 0 looks just once.
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

PaperPortUnregistered::PaperPortUnregistered() {
    const std::string key = std::string(paperport::kProgId) + "\\CLSID";
    char clsid[64];
    DWORD size = sizeof clsid;
    // The CLSID is kept before the key is deleted, because the destructor has no other source for
    // it.
    if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, clsid, &size) == ERROR_SUCCESS)
        clsid_ = clsid;
    LSTATUS removed = RegDeleteTreeA(HKEY_CLASSES_ROOT, paperport::kProgId);
    // A key that was not there is as good as one removed.
    EXPECT_TRUE(removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND) << "error " << removed;
}

PaperPortUnregistered::~PaperPortUnregistered() {
    // Nothing was registered at the start, so nothing is put back.
    if (clsid_.empty()) return;
    const std::string key = std::string(paperport::kProgId) + "\\CLSID";
    RegSetKeyValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, clsid_.c_str(),
                    static_cast<DWORD>(clsid_.size() + 1));
}

}  // namespace testenv
