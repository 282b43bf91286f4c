#include "platform/files/file_lock.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace {

// Neither system waits for such a lock with a time limit, so the wait is
// one attempt after another, this far apart: short beside a save, and few
// enough attempts to cost nothing.
constexpr std::chrono::milliseconds ATTEMPT_INTERVAL{1};

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : handle_(std::exchange(other.handle_, NONE)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = std::exchange(other.handle_, NONE);
    path_ = std::move(other.path_);
  }
  return *this;
}

FileLock lock_file(const std::string& path, std::chrono::milliseconds wait, LockFailure& failure,
                   std::error_code& error) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    failure = LockFailure::None;
    error.clear();
    FileLock lock = FileLock::try_take(path, failure, error);
    if (failure != LockFailure::Held) return lock;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return lock;
    std::this_thread::sleep_for(std::min<Clock::duration>(ATTEMPT_INTERVAL, deadline - now));
  }
}
