#include "project/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

int write_all_and_close(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that stores nothing without an error would loop for ever.
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      return err;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return ::close(fd) == 0 ? 0 : errno;
}

std::string os_error_text(int err) { return std::generic_category().message(err); }
