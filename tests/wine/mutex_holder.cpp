// Takes the trace lock from another process, for the lock tests:
//   mutex_holder hold <ms> <ready> <release>   holds it for ms milliseconds, or until the
//                                              event named release is set, then releases it
//   mutex_holder abandon <ms> <ready>          exits while owning it
// Sets the event named ready once it owns the lock.
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "__=RhLynchDvdcXhhoAnbt_Yzyqm_DDKU=_");
    if (!mutex || WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) return 3;
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
    if (ready) SetEvent(ready);
    if (std::strcmp(argv[1], "abandon") == 0) ExitProcess(0);
    HANDLE release = argc > 4 ? OpenEventA(SYNCHRONIZE, FALSE, argv[4]) : nullptr;
    const auto holdMs = static_cast<DWORD>(std::atoi(argv[2]));
    if (release)
        WaitForSingleObject(release, holdMs);
    else
        Sleep(holdMs);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
