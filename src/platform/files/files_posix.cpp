/*
 * Implements the file layer with POSIX calls, turning each failure into an error code taken from
 * errno. Descriptors travel inside File objects, which the two open functions create and close()
 * empties; the folder functions open and release their own. Calls that can be interrupted or cut
 * short are repeated in read() and write_all(), so callers see neither case there.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/files/files.h"

namespace {

// Call this right after the failure: any later system call may overwrite errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

std::error_code result(int status) { return status == 0 ? std::error_code() : last_error(); }

int descriptor(intptr_t handle) { return static_cast<int>(handle); }

// A symbolic link comes out as Other, but only when the mode is from lstat(), since stat() and
// fstat() describe the target.
FileKind kind_of(mode_t mode) {
  return S_ISREG(mode) ? FileKind::Regular : S_ISDIR(mode) ? FileKind::Folder : FileKind::Other;
}

}  // namespace

FileStatus File::status(std::error_code& error) const {
  struct stat st {};
  if (::fstat(descriptor(handle_), &st) != 0) {
    error = last_error();
    return {FileKind::Other, 0};
  }
  error.clear();
  return {kind_of(st.st_mode), static_cast<uint64_t>(st.st_size)};
}

size_t File::read(uint8_t* buffer, size_t capacity, std::error_code& error) {
  for (;;) {
    const ssize_t n = ::read(descriptor(handle_), buffer, capacity);
    if (n >= 0) {
      error.clear();
      return static_cast<size_t>(n);
    }
    // A signal that arrives before any data is read gives EINTR, which is no failure, so the loop
    // asks again.
    if (errno != EINTR) {
      error = last_error();
      return 0;
    }
  }
}

std::error_code File::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    // write() may take only part of the text: if it stores 4 of 10 bytes, remove_prefix() leaves
    // the last 6 for the next round.
    const ssize_t n = ::write(descriptor(handle_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return last_error();
    // A write that stores nothing without an error would loop for ever.
    if (n == 0) return std::make_error_code(std::errc::io_error);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

std::error_code File::sync() { return result(::fsync(descriptor(handle_))); }

std::error_code File::close() {
  // Lets the destructor run after an explicit close() without touching a descriptor number that
  // may by then belong to another file.
  if (!is_open()) return {};
  // The descriptor is gone even when close fails: never close it twice.
  return result(::close(descriptor(std::exchange(handle_, NONE))));
}

File open_for_reading(const std::string& path, std::error_code& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  error = fd < 0 ? last_error() : std::error_code();
  // A failed open gives -1, which equals NONE, so the File returned then counts as not open.
  return File(fd);
}

File create_file(const std::string& path, Creation how, std::error_code& error) {
  // With O_CREAT, O_EXCL makes the check and the creation one step, so two processes cannot both
  // create the file; O_TRUNC empties an existing one. The mode 0666 is narrowed by the process's
  // umask.
  const int exclusive = how == Creation::New ? O_EXCL : O_TRUNC;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | exclusive | O_CLOEXEC, 0666);
  error = fd < 0 ? last_error() : std::error_code();
  return File(fd);
}

std::error_code replace_file(const std::string& from, const std::string& to) {
  return result(::rename(from.c_str(), to.c_str()));
}

std::error_code remove_file(const std::string& path) { return result(::unlink(path.c_str())); }

std::error_code make_folder(const std::string& path) { return result(::mkdir(path.c_str(), 0777)); }

std::optional<FileKind> kind_at(const std::string& path, std::error_code& error, Links links) {
  struct stat st {};
  error.clear();
  const int status = links == Links::Own ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
  if (status == 0) return kind_of(st.st_mode);
  // These two codes mean that nothing is there. Others, such as EACCES, leave the question open
  // and must reach the caller.
  if (errno != ENOENT && errno != ENOTDIR) error = last_error();
  return std::nullopt;
}

std::vector<std::string> folder_entries(const std::string& path, std::error_code& error) {
  std::vector<std::string> entries;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // On success the stream owns fd, and closedir() closes both.
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (dir == nullptr) {
    error = last_error();
    // fdopendir() leaves fd with the caller when it fails. The error was saved first because
    // close() can change errno.
    if (fd >= 0) ::close(fd);
    // O_NOFOLLOW reports a link as ELOOP: it is no folder here.
    if (error == std::errc::too_many_symbolic_link_levels)
      error = std::make_error_code(std::errc::not_a_directory);
    return entries;
  }
  error.clear();
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") entries.emplace_back(name);
  }
  ::closedir(dir);
  return entries;
}

std::error_code rename_path(const std::string& from, const std::string& to) {
  return result(::rename(from.c_str(), to.c_str()));
}

std::error_code remove_folder(const std::string& path) { return result(::rmdir(path.c_str())); }

std::error_code sync_folder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return last_error();
  // The result is stored before the close, which could otherwise replace errno.
  const std::error_code synced = result(::fsync(fd));
  ::close(fd);
  return synced;
}

std::error_code exchange_folders(const std::string& a, const std::string& b) {
  // AT_FDCWD resolves relative paths against the working directory, as the other calls here do.
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return {};
  // A kernel without the call, or a file system that refuses the exchange.
  if (errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
    return std::make_error_code(std::errc::function_not_supported);
  }
  return last_error();
}

std::optional<std::string> entry_name_refusal(std::string_view) { return std::nullopt; }

std::string folded_entry_name(std::string_view name) { return std::string(name); }

uint64_t process_id() { return static_cast<uint64_t>(::getpid()); }
