#pragma once
// A lock that programs agree on to keep each other out of a piece of work:
// each takes the lock of the same file before the work and lets it go
// after. The lock is advisory (it keeps out only those who ask for it) and
// exclusive, also between two locks of one process. The system drops it
// with the process, however the process ends, so a program that crashed
// never holds anyone up.
//
// The file is only a name to lock: it is created empty when needed and goes
// with the last holder. (POSIX systems: a holder removes it as it lets go,
// and one that ended without letting go leaves it to the next. Windows: the
// system removes it when the last program that opened it closes it.)

#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock() { release(); }

  bool is_held() const { return handle_ != NONE; }
  // Lets the lock go now; nothing when it is not held.
  void release();

 private:
  // A file descriptor, or a Windows HANDLE (whose invalid value is -1 too).
  static constexpr intptr_t NONE = -1;
  FileLock(intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  // One attempt, without waiting: std::errc::resource_unavailable_try_again
  // while someone else holds the lock.
  static FileLock try_take(const std::string& path, std::error_code& error);

  intptr_t handle_ = NONE;
  std::string path_;

  friend FileLock lock_file(const std::string& path, std::chrono::milliseconds wait, std::error_code& error);
};

// Takes the lock of the file at `path`, creating the file (not its folder)
// when it is not there. While someone else holds it, waits up to `wait` for
// it; after that, fails with std::errc::resource_unavailable_try_again.
// Other failures are the system's (no folder, a folder that cannot be
// written).
FileLock lock_file(const std::string& path, std::chrono::milliseconds wait, std::error_code& error);
