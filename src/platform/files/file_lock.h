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
//
// Only a regular file is locked. Anything else at the name (a folder, a
// link, a FIFO, a device, a Windows reparse point) is refused at once and
// stays as it was: its open never waits (a FIFO's would wait for a writer
// for ever), and the removal that goes with letting go never takes a
// folder, a link or what a link leads to.

#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

// Why lock_file() gave no lock.
enum class LockFailure : uint8_t {
  None,             // it gave the lock
  Held,             // someone else held it for the whole wait
  NotARegularFile,  // something else is at the name, and stays as it was
  CannotOpen,       // a file is at the name that this program cannot open
  CannotLock,       // the file is open, but the system will not lock it
  CannotCreate,     // nothing is at the name, and the folder takes no new file
};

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
  // One attempt, without waiting: LockFailure::Held while someone else holds
  // the lock (or the file under the name is on its way out).
  static FileLock try_take(const std::string& path, LockFailure& failure, std::error_code& error);

  intptr_t handle_ = NONE;
  std::string path_;

  friend FileLock lock_file(const std::string& path, std::chrono::milliseconds wait, LockFailure& failure,
                            std::error_code& error);
};

// Takes the lock of the file at `path`, creating the file (not its folder)
// when nothing is there. While someone else holds it, waits up to `wait`
// for it; after that, fails with LockFailure::Held. Every other failure
// comes at once: `failure` says which, and `error` gives the system's
// error for CannotOpen, CannotLock and CannotCreate (no folder, a folder
// that cannot be written, a full disk). Both are cleared with the lock.
FileLock lock_file(const std::string& path, std::chrono::milliseconds wait, LockFailure& failure,
                   std::error_code& error);
