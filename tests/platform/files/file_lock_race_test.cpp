// POSIX: the moment between opening a lock's file and locking it. A holder
// that lets go removes the file, so whoever opened it just before locks a
// file without a name, which keeps no one out: that is no lock, and the
// file under the name is the one to lock. This test's own flock() makes
// the moment at will: before the lock, the file goes and another holder
// takes the lock of a new one under the same name.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/files/file_lock.h"
#include "platform/files/files.h"
#include "temp_working_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Run by the next flock() before it locks.
std::function<void()> before_next_flock;

}  // namespace

// Takes the place of the C library's flock() in this program.
extern "C" int flock(int fd, int operation) {
  if (const std::function<void()> run = std::exchange(before_next_flock, nullptr)) run();
  return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

namespace {

TEST(FileLockRace, ALockOnAFileThatLostItsNameIsNone) {
  TempWorkingFolder folder;
  // A file left by a holder that ended.
  ASSERT_FALSE(write_file(".p.lck", "", Creation::New));
  FileLock other;
  before_next_flock = [&] {
    fs::remove(".p.lck");
    LockFailure failure;
    std::error_code error;
    other = lock_file(".p.lck", 0ms, failure, error);
  };
  LockFailure failure;
  std::error_code error;
  FileLock mine = lock_file(".p.lck", 0ms, failure, error);
  ASSERT_TRUE(other.is_held());
  EXPECT_FALSE(mine.is_held());
  EXPECT_EQ(failure, LockFailure::Held);

  other.release();
  mine = lock_file(".p.lck", 0ms, failure, error);
  EXPECT_TRUE(mine.is_held()) << error.message();
}

}  // namespace
