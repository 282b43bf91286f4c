/*
 * Builds the system-independent operations on the primitives that each platform supplies. A File
 * owns one handle, and a move leaves NONE in the source so that only one object closes it. Writing
 * a whole file chains create, write, sync and close, while tree removal recurses depth first.
 */
#include "platform/files/files.h"

#include <atomic>
#include <utility>

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, NONE)) {}

File& File::operator=(File&& other) noexcept {
  // Without this test a self-move would close the handle it is meant to keep.
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, NONE);
  }
  return *this;
}

File::~File() { close(); }

std::error_code write_file(const std::string& path, std::string_view bytes, Creation how) {
  std::error_code error;
  File file = create_file(path, how, error);
  if (error) return error;
  error = file.write_all(bytes);
  if (!error) error = file.sync();
  // Closed even after a failed write or sync, whose earlier error wins.
  const std::error_code closed = file.close();
  return error ? error : closed;
}

bool exists(const std::string& path, std::error_code& error, Links links) {
  return kind_at(path, error, links).has_value();
}

std::error_code remove_tree(const std::string& path) {
  std::error_code error;
  const std::optional<FileKind> kind = kind_at(path, error);
  if (!kind) return error;
  if (*kind != FileKind::Folder) return remove_file(path);
  for (const std::string& entry : folder_entries(path, error)) {
    if (const std::error_code removed = remove_tree(path + "/" + entry)) return removed;
  }
  // A failed listing keeps the folder and gives its error.
  return error ? error : remove_folder(path);
}

std::string unique_suffix() {
  static std::atomic<uint64_t> counter{0};
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) falsely about
  // "-" + std::string.
  std::string suffix = "-";
  suffix.append(std::to_string(process_id())).append("-").append(std::to_string(counter++));
  return suffix;
}
