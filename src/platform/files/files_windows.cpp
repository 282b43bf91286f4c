#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/files/extended_path.h"
#include "platform/files/files.h"
#include "platform/files/utf16.h"
#include "platform/files/windows_names.h"

// ntdll's table of upper case, the one the system compares names by
// (MinGW-w64's headers do not declare it).
extern "C" WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR c);

namespace {

std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

std::error_code result(BOOL ok) { return ok ? std::error_code() : last_error(); }

HANDLE native(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// ReadFile and WriteFile take at most a DWORD of bytes at a time.
DWORD chunk(size_t size) { return static_cast<DWORD>(std::min<size_t>(size, 1u << 30)); }

// Others may read, replace or delete a file while it is open here, as on
// POSIX systems.
HANDLE open_handle(const std::string& path, DWORD access, DWORD disposition, std::error_code& error) {
  const std::wstring w = windows_path(path, error);
  if (error) return INVALID_HANDLE_VALUE;
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle =
      CreateFileW(w.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) error = last_error();
  return handle;
}

FileKind kind_of(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
}

// What a failed look at a path means: nothing there, or an error that hides
// what is.
std::optional<FileKind> nothing_there(DWORD code, std::error_code& error) {
  if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND)
    error = {static_cast<int>(code), std::system_category()};
  return std::nullopt;
}

// What the link at `w` leads to. Opening a link opens its target, which a
// folder allows only with backup semantics.
std::optional<FileKind> kind_of_target(const std::wstring& w, std::error_code& error) {
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE target =
      CreateFileW(w.c_str(), 0, sharing, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) return nothing_there(GetLastError(), error);
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(target, &info);
  const DWORD code = GetLastError();
  CloseHandle(target);
  if (!known) return nothing_there(code, error);
  return kind_of(info.dwFileAttributes);
}

// Renames with MoveFileExW and `flags`, written through: the rename is on the
// disk when the call returns.
std::error_code move_path(const std::string& from, const std::string& to, DWORD flags) {
  std::error_code error;
  const std::wstring w_from = windows_path(from, error);
  if (error) return error;
  const std::wstring w_to = windows_path(to, error);
  if (error) return error;
  return result(MoveFileExW(w_from.c_str(), w_to.c_str(), flags | MOVEFILE_WRITE_THROUGH));
}

}  // namespace

FileStatus File::status(std::error_code& error) const {
  error.clear();
  // Pipes and devices (a console, NUL) are no regular files. The type
  // "unknown" is also how the call reports an error.
  SetLastError(NO_ERROR);
  const DWORD type = GetFileType(native(handle_));
  if (type != FILE_TYPE_DISK) {
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) error = last_error();
    return {FileKind::Other, 0};
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(native(handle_), &info)) {
    error = last_error();
    return {FileKind::Other, 0};
  }
  return {kind_of(info.dwFileAttributes), (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow};
}

size_t File::read(uint8_t* buffer, size_t capacity, std::error_code& error) {
  DWORD n = 0;
  error = result(ReadFile(native(handle_), buffer, chunk(capacity), &n, nullptr));
  return error ? 0 : n;
}

std::error_code File::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!WriteFile(native(handle_), bytes.data(), chunk(bytes.size()), &n, nullptr)) return last_error();
    // A write that stores nothing without an error would loop for ever.
    if (n == 0) return std::make_error_code(std::errc::io_error);
    bytes.remove_prefix(n);
  }
  return {};
}

std::error_code File::sync() { return result(FlushFileBuffers(native(handle_))); }

std::error_code File::close() {
  if (!is_open()) return {};
  return result(CloseHandle(native(std::exchange(handle_, NONE))));
}

File open_for_reading(const std::string& path, std::error_code& error) {
  return File(reinterpret_cast<intptr_t>(open_handle(path, GENERIC_READ, OPEN_EXISTING, error)));
}

File create_file(const std::string& path, Creation how, std::error_code& error) {
  const DWORD disposition = how == Creation::New ? CREATE_NEW : CREATE_ALWAYS;
  return File(reinterpret_cast<intptr_t>(open_handle(path, GENERIC_WRITE, disposition, error)));
}

std::error_code replace_file(const std::string& from, const std::string& to) {
  return move_path(from, to, MOVEFILE_REPLACE_EXISTING);
}

std::error_code remove_file(const std::string& path) {
  std::error_code error;
  const std::wstring w = windows_path(path, error);
  return error ? error : result(DeleteFileW(w.c_str()));
}

std::error_code make_folder(const std::string& path) {
  std::error_code error;
  const std::wstring w = windows_path(path, error);
  return error ? error : result(CreateDirectoryW(w.c_str(), nullptr));
}

std::optional<FileKind> kind_at(const std::string& path, std::error_code& error, Links links) {
  const std::wstring w = windows_path(path, error);
  if (error) return std::nullopt;
  const DWORD attributes = GetFileAttributesW(w.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return nothing_there(GetLastError(), error);
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return kind_of(attributes);
  // A symbolic link or junction is not what it leads to, unless followed.
  return links == Links::Own ? FileKind::Other : kind_of_target(w, error);
}

std::vector<std::string> folder_entries(const std::string& path, std::error_code& error) {
  std::vector<std::string> entries;
  const std::optional<FileKind> kind = kind_at(path, error);
  if (error) return entries;
  if (kind != FileKind::Folder) {
    error = kind ? std::make_error_code(std::errc::not_a_directory)
                 : std::error_code(ERROR_PATH_NOT_FOUND, std::system_category());
    return entries;
  }
  const std::wstring pattern = windows_path(path + "/*", error);
  if (error) return entries;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    error = last_error();
    return entries;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (std::optional<std::string> utf8 = utf8_from_utf16(name)) entries.push_back(std::move(*utf8));
  } while (FindNextFileW(search, &found));
  const DWORD code = GetLastError();
  FindClose(search);
  if (code != ERROR_NO_MORE_FILES) error = {static_cast<int>(code), std::system_category()};
  return entries;
}

std::error_code rename_path(const std::string& from, const std::string& to) { return move_path(from, to, 0); }

std::error_code remove_folder(const std::string& path) {
  std::error_code error;
  const std::wstring w = windows_path(path, error);
  return error ? error : result(RemoveDirectoryW(w.c_str()));
}

std::error_code sync_folder(const std::string&) { return {}; }

std::error_code exchange_folders(const std::string&, const std::string&) {
  return std::make_error_code(std::errc::function_not_supported);
}

std::optional<std::string> entry_name_refusal(std::string_view name) { return windows_name_refusal(name); }

std::string folded_entry_name(std::string_view name) {
  std::optional<std::wstring> w = utf16_from_utf8(name);
  if (!w) return std::string(name);
  // One unit at a time, as the file system compares names: a surrogate
  // stays as it is, so the text stays valid.
  for (wchar_t& unit : *w) unit = RtlUpcaseUnicodeChar(unit);
  return utf8_from_utf16(*w).value_or(std::string(name));
}

uint64_t process_id() { return GetCurrentProcessId(); }
