#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_lock.h"

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why an open of the name for the lock failed, told by what is at the
// name: errno alone cannot tell a folder that takes no new file from a file
// that refuses this program (both can give EACCES).
LockFailure failed_open(const std::string& path) {
  struct stat at {};
  if (::lstat(path.c_str(), &at) == 0) {
    return S_ISREG(at.st_mode) ? LockFailure::CannotOpen : LockFailure::NotARegularFile;
  }
  // Nothing there, or no folder to hold it. Whatever else hides the name
  // (a folder this program may not search) may hide a file as well.
  return errno == ENOENT || errno == ENOTDIR ? LockFailure::CannotCreate : LockFailure::CannotOpen;
}

}  // namespace

FileLock FileLock::try_take(const std::string& path, LockFailure& failure, std::error_code& error) {
  // The system's error counts only where it is the reason.
  const auto fail = [&](LockFailure why, int code) {
    failure = why;
    if (why != LockFailure::Held && why != LockFailure::NotARegularFile)
      error = {code, std::generic_category()};
    return FileLock();
  };
  // A link at the name is not followed (the lock file is ours alone), and a
  // FIFO's open does not wait for a writer: both are refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int code = errno;
    return fail(failed_open(path), code);
  }
  struct stat held {};
  if (::fstat(fd, &held) != 0) {
    const int code = errno;
    ::close(fd);
    return fail(LockFailure::CannotOpen, code);
  }
  if (!S_ISREG(held.st_mode)) {
    ::close(fd);
    return fail(LockFailure::NotARegularFile, 0);
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK while someone else holds it.
    const int code = errno;
    ::close(fd);
    return code == EWOULDBLOCK ? fail(LockFailure::Held, 0) : fail(LockFailure::CannotLock, code);
  }
  // The holder before may have removed the file as it let go, after this
  // process opened it: the lock is then on a file without a name, which
  // keeps out no one. Only the file under the name counts.
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0 || !same_file(held, named)) {
    ::close(fd);
    return fail(LockFailure::Held, 0);
  }
  return FileLock(fd, path);
}

void FileLock::release() {
  if (!is_held()) return;
  // Removed while still locked, so that no one takes a lock on it after;
  // whoever waits on it finds it gone and locks a new one.
  ::unlink(path_.c_str());
  ::close(static_cast<int>(handle_));
  handle_ = NONE;
}
