#pragma once
// Files and folders on the disk, the same on POSIX systems and on Windows:
// what project files and exports need to read, write, sync and replace files
// and to create, list, swap and remove folders. Paths are UTF-8 on every
// system. Failures come back
// as the operating system's own error code (its message() is the system's
// text; it compares equal to the portable std::errc conditions), and nothing
// here throws.
//
// A file is replaced without ever being half-written by writing a new file
// beside it, syncing it and renaming it over the old one. A folder of files
// is replaced as a whole by exchange_folders() where the system has it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

enum class Creation {
  Replace,  // a new empty file, or the old one emptied
  New,      // fails (std::errc::file_exists) when something is there already
};

enum class FileKind { Regular, Folder, Other };

struct FileStatus {
  FileKind kind;
  uint64_t size;  // bytes, for a regular file
};

// An open file; closed when it goes.
class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  bool is_open() const { return handle_ != NONE; }

  // What the open file is (it may have been replaced on the disk since).
  FileStatus status(std::error_code& error) const;
  // Reads up to `capacity` bytes into `buffer`: how many, 0 at the end of the
  // file or on an error.
  size_t read(uint8_t* buffer, size_t capacity, std::error_code& error);
  // Writes all of `bytes`, or gives the error that stopped it.
  std::error_code write_all(std::string_view bytes);
  // Waits until what was written is on the disk.
  std::error_code sync();
  // Closes the file now. Its error can be the first report of a failed write.
  std::error_code close();

 private:
  // A file descriptor, or a Windows HANDLE (whose invalid value is -1 too).
  static constexpr intptr_t NONE = -1;
  explicit File(intptr_t handle) : handle_(handle) {}
  intptr_t handle_ = NONE;

  friend File open_for_reading(const std::string& path, std::error_code& error);
  friend File create_file(const std::string& path, Creation how, std::error_code& error);
};

// Opens without waiting: on a FIFO with no writer the open returns at once,
// and status() tells it is no regular file.
File open_for_reading(const std::string& path, std::error_code& error);
File create_file(const std::string& path, Creation how, std::error_code& error);

// Creates the file, writes all of `bytes`, waits until they are on the disk
// and closes it: the first error. A failure can leave the file part-written.
std::error_code write_file(const std::string& path, std::string_view bytes, Creation how);

// Renames `from` over `to` (which may exist) in one step: `to` is the old
// file or the new one, never neither.
std::error_code replace_file(const std::string& from, const std::string& to);
std::error_code remove_file(const std::string& path);

// Creates one folder; its parent must exist.
std::error_code make_folder(const std::string& path);

// Whether a symbolic link counts as itself (Other) or as what it leads to
// (nothing, when it leads nowhere).
enum class Links { Own, Followed };

// What is at `path`; nothing when nothing is there or on an error, which is
// given in `error`. A path through a file, as if it were a folder, leads to
// nothing too.
std::optional<FileKind> kind_at(const std::string& path, std::error_code& error, Links links = Links::Own);

// Whether anything (a file, a folder) is at `path`, by the rule of kind_at().
bool exists(const std::string& path, std::error_code& error, Links links = Links::Own);

// The names in the folder `path`, without "." and "..". A symbolic link is
// not followed: it fails as no folder.
std::vector<std::string> folder_entries(const std::string& path, std::error_code& error);

// Renames a file or folder to a name where nothing is.
std::error_code rename_path(const std::string& from, const std::string& to);

// Removes an empty folder.
std::error_code remove_folder(const std::string& path);

// Removes a file, or a folder with all it holds; a symbolic link is removed,
// not followed. Nothing at `path` is no error.
std::error_code remove_tree(const std::string& path);

// Waits until the folder's entries (files made, renamed or removed in it)
// are on the disk. Windows has no such wait; there the renames of this
// layer are written through instead, and this does nothing.
std::error_code sync_folder(const std::string& path);

// Two folders trade places in one step: whoever looks at either name, and
// whenever the process stops, finds one whole folder or the other. Linux
// has it (renameat2 with RENAME_EXCHANGE); other systems, Windows among
// them, and file systems that refuse it give
// std::errc::function_not_supported, and the caller must make do with
// renames.
std::error_code exchange_folders(const std::string& a, const std::string& b);

// Why this system cannot hold `name` as the name of a file or folder, if it
// cannot: on Windows, the names of windows_names.h; POSIX systems hold every
// name. `name` is one entry, without "/", "\" and NUL, which the caller
// keeps out.
std::optional<std::string> entry_name_refusal(std::string_view name);

// `name` (one entry, UTF-8) as this system compares entry names, so that
// two names of one entry give one text. Windows' file systems take a name
// in any case for the same entry: there, the name in upper case by the
// system's own table (per UTF-16 unit, as the file system compares; not a
// language's rules: "ß" and "ı" stay as they are). POSIX systems compare
// bytes: there, the name as it is. Text that is not UTF-8 stays as it is.
std::string folded_entry_name(std::string_view name);

// The operating system's id of this process.
uint64_t process_id();

// "-<process id>-<count>": a different text at each call, and different from
// any other process's, for names of temporary files and folders. An exclusive
// creation still guards against leftovers of a process that has ended.
std::string unique_suffix();
