#include <windows.h>
#include <winternl.h>

#include <optional>

#include "platform/files/extended_path.h"
#include "platform/files/file_lock.h"

// The NT status of the thread's last failed call, beside its Win32 error
// (ntdll; MinGW-w64's headers do not declare it).
extern "C" NTSTATUS NTAPI RtlGetLastNtStatus();

namespace {

// From ntstatus.h, which clashes with windows.h.
constexpr NTSTATUS DELETE_PENDING = static_cast<NTSTATUS>(0xC0000056L);

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether the call that just failed met a file whose last holder closed it
// while another program still had it open: it waits to be removed, no one
// can open it until then, and it is as good as held. Its Win32 error,
// ERROR_ACCESS_DENIED, is also that of a folder or of a file this program
// may not open; only the NT status tells them apart.
bool on_its_way_out() { return RtlGetLastNtStatus() == DELETE_PENDING; }

std::optional<std::wstring> final_path_of(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (n == 0) return std::nullopt;
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    // Too small: `n` is the size needed, its final NUL included.
    path.resize(n);
  }
}

// Whether the open `handle` is the entry named by `w` itself, not what a
// link there leads to. Windows opens a link itself here (every handle of
// this file asks for FILE_FLAG_OPEN_REPARSE_POINT), but Wine shows a Unix
// link to a file as that file and opens the file, which the lock's close
// would then remove. The system's path of the handle tells: it is the
// folder's own, and the name, unless a link led elsewhere. When the system
// cannot give the paths, the attributes have decided alone.
bool reached_by_its_own_name(HANDLE handle, const std::wstring& w) {
  const size_t slash = w.rfind(L'\\');
  if (slash == std::wstring::npos) return true;
  // The folder with its final "\", which a drive's root needs.
  HANDLE folder = CreateFileW(w.substr(0, slash + 1).c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return true;
  std::optional<std::wstring> expected = final_path_of(folder);
  CloseHandle(folder);
  const std::optional<std::wstring> found = final_path_of(handle);
  if (!expected || !found) return true;
  if (!expected->ends_with(L'\\')) *expected += L'\\';
  expected->append(w, slash + 1);
  // Names compare as the file system compares them: the entry may have
  // been made under the name in another case.
  return CompareStringOrdinal(found->c_str(), static_cast<int>(found->size()), expected->c_str(),
                              static_cast<int>(expected->size()), TRUE) == CSTR_EQUAL;
}

// Whether the open `handle` is a regular file under the name `w`: no folder,
// reparse point, pipe or device, and not reached through a link.
bool is_regular_file_named(HANDLE handle, const std::wstring& w) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return false;
  const DWORD other = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return (info.dwFileAttributes & other) == 0 && reached_by_its_own_name(handle, w);
}

enum class Found { Nothing, RegularFile, SomethingElse, OnItsWayOut, Hidden };

// What is at `w`, looked at through a handle that removes nothing when it
// closes (the lock's own handle removes what it opened). Hidden: the
// system would not say, for the reason in `code`.
Found look_at(const std::wstring& w, DWORD& code) {
  HANDLE handle = CreateFileW(w.c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    code = GetLastError();
    if (on_its_way_out()) return Found::OnItsWayOut;
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? Found::Nothing : Found::Hidden;
  }
  const bool regular = is_regular_file_named(handle, w);
  CloseHandle(handle);
  return regular ? Found::RegularFile : Found::SomethingElse;
}

// Why the lock's open of `w` failed, told by what is there now: nothing, so
// the folder takes no new file; or a file that this program may not open
// (another program has it open without sharing it, it is read-only, ...).
LockFailure failed_open(const std::wstring& w) {
  DWORD code = 0;
  switch (look_at(w, code)) {
    case Found::Nothing:
      return LockFailure::CannotCreate;
    case Found::OnItsWayOut:
      return LockFailure::Held;
    case Found::SomethingElse:
      return LockFailure::NotARegularFile;
    case Found::RegularFile:
    case Found::Hidden:
      break;
  }
  return LockFailure::CannotOpen;
}

}  // namespace

FileLock FileLock::try_take(const std::string& path, LockFailure& failure, std::error_code& error) {
  // The system's error counts only where it is the reason.
  const auto fail = [&](LockFailure why, DWORD code) {
    failure = why;
    if (why != LockFailure::Held && why != LockFailure::NotARegularFile) {
      error = {static_cast<int>(code), std::system_category()};
    }
    return FileLock();
  };
  const std::wstring w = windows_path(path, error);
  if (error) {
    failure = LockFailure::CannotOpen;
    return {};
  }
  DWORD code = 0;
  switch (look_at(w, code)) {
    case Found::OnItsWayOut:
      return fail(LockFailure::Held, 0);
    case Found::SomethingElse:
      return fail(LockFailure::NotARegularFile, 0);
    case Found::Hidden:
      return fail(LockFailure::CannotOpen, code);
    case Found::Nothing:
    case Found::RegularFile:
      break;
  }
  // Everyone who opens the file asks that it go with the last handle, and
  // shares it for that. A lock asks for read or write access.
  HANDLE handle =
      CreateFileW(w.c_str(), GENERIC_READ | DELETE, SHARE_ALL, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    code = GetLastError();
    return fail(on_its_way_out() ? LockFailure::Held : failed_open(w), code);
  }
  // What was opened may not be what was looked at: something put there
  // since (the close removes it: the look before keeps that to the moment
  // between two calls), or under Wine a link to nothing, through which the
  // open made the file it leads to (the close removes that file again).
  if (!is_regular_file_named(handle, w)) {
    CloseHandle(handle);
    return fail(LockFailure::NotARegularFile, 0);
  }
  OVERLAPPED at{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    code = GetLastError();
    CloseHandle(handle);
    return code == ERROR_LOCK_VIOLATION ? fail(LockFailure::Held, 0) : fail(LockFailure::CannotLock, code);
  }
  return FileLock(reinterpret_cast<intptr_t>(handle), path);
}

void FileLock::release() {
  if (!is_held()) return;
  // Closing lets the lock go, and the last handle takes the file with it.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = NONE;
}
