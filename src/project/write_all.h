#pragma once
// The one way project files and exports reach the disk: every byte written,
// every failure reported, nothing left half-done unnoticed.

#include <string>
#include <string_view>

// Writes all of `text` to the open file `fd` and closes it. Returns 0, or the
// error number of the first failed write or of the close (the file is closed
// either way).
int write_all_and_close(int fd, std::string_view text);

// The operating system's text for an error number.
std::string os_error_text(int err);
