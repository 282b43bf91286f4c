// The lock of a file: one holder at a time, a bounded wait for the others,
// the file gone with the last holder, and (POSIX) a holder that dies lets go.

#include "platform/files/file_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "temp_working_folder.h"

#ifndef _WIN32
#include "platform/files/child_process.h"
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(FileLock, OneHolderAtATimeAndABoundedWait) {
  TempWorkingFolder folder;
  std::error_code error;
  FileLock first = lock_file(".p.lck", 0ms, error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_TRUE(first.is_held());
  EXPECT_TRUE(fs::exists(".p.lck"));

  // Another lock of the file, in this process too, waits in vain.
  FileLock second = lock_file(".p.lck", 0ms, error);
  EXPECT_EQ(error, std::errc::resource_unavailable_try_again);
  EXPECT_FALSE(second.is_held());
  const auto start = std::chrono::steady_clock::now();
  second = lock_file(".p.lck", 50ms, error);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
  EXPECT_EQ(error, std::errc::resource_unavailable_try_again);
  EXPECT_FALSE(second.is_held());
  // Another file's lock is another lock.
  FileLock other = lock_file(".q.lck", 0ms, error);
  EXPECT_FALSE(error) << error.message();
  EXPECT_TRUE(other.is_held());

  // Let go, the file goes; the next holder makes it anew.
  first.release();
  EXPECT_FALSE(first.is_held());
  EXPECT_FALSE(fs::exists(".p.lck"));
  second = lock_file(".p.lck", 0ms, error);
  EXPECT_FALSE(error) << error.message();
  EXPECT_TRUE(second.is_held());
  // A lock moved is still held, and goes with the object that holds it.
  {
    const FileLock moved = std::move(second);
    EXPECT_TRUE(moved.is_held());
    EXPECT_FALSE(lock_file(".p.lck", 0ms, error).is_held());
  }
  EXPECT_FALSE(fs::exists(".p.lck"));
  EXPECT_TRUE(lock_file(".p.lck", 0ms, error).is_held());
}

TEST(FileLock, NoFolderNoLock) {
  TempWorkingFolder folder;
  std::error_code error;
  EXPECT_FALSE(lock_file("missing/.p.lck", 0ms, error).is_held());
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists("missing"));
}

#ifndef _WIN32
// A process killed while it holds the lock leaves its file, but not its
// lock: the next holder takes it at once, and removes the file after.
TEST(FileLock, AKilledHolderLetsGo) {
  TempWorkingFolder folder;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  ChildProcess holder([&] {
    std::error_code error;
    const FileLock held = lock_file(".p.lck", 0ms, error);
    const char byte = held.is_held() ? 'y' : 'n';
    if (::write(ready[1], &byte, 1) != 1) return;
    for (;;) ::pause();
  });
  ASSERT_TRUE(holder.started());
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(byte, 'y');

  std::error_code error;
  EXPECT_FALSE(lock_file(".p.lck", 0ms, error).is_held());
  EXPECT_EQ(error, std::errc::resource_unavailable_try_again);
  holder.kill();
  EXPECT_TRUE(fs::exists(".p.lck"));
  FileLock lock = lock_file(".p.lck", 0ms, error);
  EXPECT_FALSE(error) << error.message();
  EXPECT_TRUE(lock.is_held());
  lock.release();
  EXPECT_FALSE(fs::exists(".p.lck"));
}
#endif

}  // namespace
