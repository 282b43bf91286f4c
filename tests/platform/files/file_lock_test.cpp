// The lock of a file: one holder at a time, a bounded wait for the others,
// the file gone with the last holder, (POSIX) a holder that dies lets go,
// and only a regular file at the name is ever locked.

#include "platform/files/file_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <ostream>
#include <string>

#include "platform/files/links.h"
#include "temp_working_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/child_process.h"
#include "platform/files/without_permission_override.h"
#endif

// How gtest shows a LockFailure (it would show its byte otherwise). Found
// beside LockFailure.
void PrintTo(LockFailure failure, std::ostream* os) {
  static const char* const names[] = {"None",       "Held",       "NotARegularFile",
                                      "CannotOpen", "CannotLock", "CannotCreate"};
  *os << names[static_cast<int>(failure)];
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One lock_file() and all it gives.
struct Taken {
  FileLock lock;
  LockFailure failure;
  std::error_code error;
};

Taken take(const std::string& path, std::chrono::milliseconds wait = 0ms) {
  Taken taken;
  taken.lock = lock_file(path, wait, taken.failure, taken.error);
  return taken;
}

std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileLock, OneHolderAtATimeAndABoundedWait) {
  TempWorkingFolder folder;
  Taken first = take(".p.lck");
  ASSERT_EQ(first.failure, LockFailure::None) << first.error.message();
  EXPECT_TRUE(first.lock.is_held());
  EXPECT_TRUE(fs::exists(".p.lck"));

  // Another lock of the file, in this process too, waits in vain.
  Taken second = take(".p.lck");
  EXPECT_EQ(second.failure, LockFailure::Held);
  EXPECT_FALSE(second.lock.is_held());
  const auto start = std::chrono::steady_clock::now();
  second = take(".p.lck", 50ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
  EXPECT_EQ(second.failure, LockFailure::Held);
  EXPECT_FALSE(second.lock.is_held());
  // Another file's lock is another lock.
  Taken other = take(".q.lck");
  EXPECT_EQ(other.failure, LockFailure::None) << other.error.message();
  EXPECT_TRUE(other.lock.is_held());

  // Let go, the file goes; the next holder makes it anew.
  first.lock.release();
  EXPECT_FALSE(first.lock.is_held());
  EXPECT_FALSE(fs::exists(".p.lck"));
  second = take(".p.lck");
  EXPECT_EQ(second.failure, LockFailure::None) << second.error.message();
  EXPECT_TRUE(second.lock.is_held());
  // A lock moved is still held, and goes with the object that holds it.
  {
    const FileLock moved = std::move(second.lock);
    EXPECT_TRUE(moved.is_held());
    EXPECT_FALSE(take(".p.lck").lock.is_held());
  }
  EXPECT_FALSE(fs::exists(".p.lck"));
  EXPECT_TRUE(take(".p.lck").lock.is_held());
}

// Where nothing is and the folder takes no new file, the failure says so:
// the caller may go on without the lock.
TEST(FileLock, NoFolderNoLock) {
  TempWorkingFolder folder;
  const Taken taken = take("missing/.p.lck");
  EXPECT_FALSE(taken.lock.is_held());
  EXPECT_EQ(taken.failure, LockFailure::CannotCreate);
  EXPECT_EQ(taken.error, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists("missing"));
}

// What a case puts at the lock's name, and what the lock makes of it.
struct InTheWay {
  const char* what;
  std::function<void()> make;
  LockFailure failure;
  std::error_code error;  // the system's, for CannotOpen
  bool link = false;      // removed as a link
  bool to_folder = false;
};

// Anything but a regular file at the name, and a file this program cannot
// open, is refused at once (a FIFO's open never waits for a writer), and
// whatever it is stays as it was: nothing under or behind it is removed.
// "outside" is a file and "elsewhere" a folder beside the lock's folder,
// for links to lead to.
TEST(FileLock, OnlyARegularFileIsLocked) {
  const InTheWay cases[] = {
      {"a folder", [] { fs::create_directories("ctk/.p.lck/inside"); }, LockFailure::NotARegularFile, {}},
      {"a link to a file",
       [] { make_link("../outside", "ctk/.p.lck"); },
       LockFailure::NotARegularFile,
       {},
       true},
      {"a link to a folder",
       [] { make_link("../elsewhere", "ctk/.p.lck", true); },
       LockFailure::NotARegularFile,
       {},
       true,
       true},
      {"a link to nothing", [] { make_link("gone", "ctk/.p.lck"); }, LockFailure::NotARegularFile, {}, true},
#ifdef _WIN32
  // Windows has no FIFO in a folder. Read-only files are no case here:
  // Wine removes a read-only file through the lock's handle.
#else
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("ctk/.p.lck", 0600), 0); }, LockFailure::NotARegularFile, {}},
      {"a file no one may read",
       [] {
         std::ofstream("ctk/.p.lck") << "kept";
         fs::permissions("ctk/.p.lck", fs::perms::none);
       },
       LockFailure::CannotOpen, std::make_error_code(std::errc::permission_denied)},
#endif
  };
  for (const InTheWay& c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkingFolder folder;
    fs::create_directories("ctk");
    fs::create_directories("elsewhere");
    std::ofstream("elsewhere/kept") << "kept";
    std::ofstream("outside") << "kept";
    c.make();
    if (HasFatalFailure()) return;
    const fs::file_status before = fs::symlink_status("ctk/.p.lck");

    const auto start = std::chrono::steady_clock::now();
    auto taking = std::async(std::launch::async, [] {
#ifndef _WIN32
      // Capabilities belong to a thread: dropped on the one that opens.
      const WithoutPermissionOverride as_any_user;
      EXPECT_TRUE(as_any_user.in_effect());
#endif
      return take("ctk/.p.lck", 5s);
    });
    if (taking.wait_for(30s) != std::future_status::ready) {
      ADD_FAILURE() << "still waiting after 30 s";
#ifndef _WIN32
      // A writer that comes and goes ends an open that waits on a FIFO.
      const int fd = ::open("ctk/.p.lck", O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
#endif
    }
    Taken taken = taking.get();
    // Refused at once, not after the wait for a holder.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_FALSE(taken.lock.is_held());
    EXPECT_EQ(taken.failure, c.failure);
    EXPECT_EQ(taken.error, c.error) << taken.error.message();

    EXPECT_EQ(fs::symlink_status("ctk/.p.lck").type(), before.type());
    EXPECT_EQ(text_of("outside"), "kept");
    EXPECT_EQ(text_of("elsewhere/kept"), "kept");
    EXPECT_FALSE(fs::exists("ctk/gone"));
    if (c.link) remove_link("ctk/.p.lck", c.to_folder);
  }
}

#ifdef _WIN32
// A lock file that another program holds open without sharing it cannot be
// opened; that is no lock held, and nothing to wait for.
TEST(FileLock, AFileOpenElsewhereWithoutSharingIsRefused) {
  TempWorkingFolder folder;
  HANDLE other = CreateFileW(L".p.lck", GENERIC_READ, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE) << GetLastError();
  const auto start = std::chrono::steady_clock::now();
  const Taken taken = take(".p.lck", 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
  EXPECT_EQ(taken.failure, LockFailure::CannotOpen);
  EXPECT_EQ(taken.error, std::error_code(ERROR_SHARING_VIOLATION, std::system_category()))
      << taken.error.message();
  CloseHandle(other);
  // Let go, it is a lock file like any other.
  EXPECT_TRUE(take(".p.lck").lock.is_held());
  EXPECT_FALSE(fs::exists(".p.lck"));
}
#else
// A folder that takes no new file: no lock, and the caller may go on.
TEST(FileLock, AFolderThatTakesNoNewFile) {
  TempWorkingFolder folder;
  fs::create_directory("ctk");
  fs::permissions("ctk", fs::perms::owner_read | fs::perms::owner_exec);
  const WithoutPermissionOverride as_any_user;
  ASSERT_TRUE(as_any_user.in_effect());
  const Taken taken = take("ctk/.p.lck");
  EXPECT_EQ(taken.failure, LockFailure::CannotCreate);
  EXPECT_EQ(taken.error, std::errc::permission_denied) << taken.error.message();
  fs::permissions("ctk", fs::perms::owner_all);
}

// A process killed while it holds the lock leaves its file, but not its
// lock: the next holder takes it at once, and removes the file after.
TEST(FileLock, AKilledHolderLetsGo) {
  TempWorkingFolder folder;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  ChildProcess holder([&] {
    std::error_code error;
    LockFailure failure;
    const FileLock held = lock_file(".p.lck", 0ms, failure, error);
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

  EXPECT_EQ(take(".p.lck").failure, LockFailure::Held);
  holder.kill();
  EXPECT_TRUE(fs::exists(".p.lck"));
  Taken taken = take(".p.lck");
  EXPECT_EQ(taken.failure, LockFailure::None) << taken.error.message();
  EXPECT_TRUE(taken.lock.is_held());
  taken.lock.release();
  EXPECT_FALSE(fs::exists(".p.lck"));
}
#endif

}  // namespace
