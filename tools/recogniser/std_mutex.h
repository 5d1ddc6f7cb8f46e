// Forced into every Tesseract source: GCC's win32 thread model, which the engine DLLs are
// linked with, has no std::mutex. An SRW lock needs no cleanup, so a DLL unload leaves
// nothing behind (winpthreads, the posix model's mutex, keeps a TLS slot per load).
#pragma once
#if defined(__cplusplus) && !defined(_GLIBCXX_HAS_GTHREADS)
#include <mutex>
#include <synchapi.h>

namespace std {
class mutex {
public:
  constexpr mutex() noexcept = default;
  mutex(const mutex &) = delete;
  mutex &operator=(const mutex &) = delete;
  void lock() { AcquireSRWLockExclusive(&lock_); }
  bool try_lock() { return TryAcquireSRWLockExclusive(&lock_) != 0; }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};
} // namespace std
#endif
