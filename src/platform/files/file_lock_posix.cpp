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

}  // namespace

FileLock FileLock::try_take(const std::string& path, std::error_code& error) {
  // A link at the name is not followed: the lock file is ours alone.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = {errno, std::generic_category()};
    return {};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK while someone else holds it.
    error = {errno, std::generic_category()};
    ::close(fd);
    return {};
  }
  // The holder before may have removed the file as it let go, after this
  // process opened it: the lock is then on a file without a name, which
  // keeps out no one. Only the file under the name counts.
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || !same_file(held, named)) {
    error = std::make_error_code(std::errc::resource_unavailable_try_again);
    ::close(fd);
    return {};
  }
  error.clear();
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
