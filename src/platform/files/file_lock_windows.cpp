#include <windows.h>

#include "platform/files/extended_path.h"
#include "platform/files/file_lock.h"

namespace {

std::error_code system_error_of(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

std::error_code taken() { return std::make_error_code(std::errc::resource_unavailable_try_again); }

}  // namespace

FileLock FileLock::try_take(const std::string& path, std::error_code& error) {
  const std::wstring w = windows_path(path, error);
  if (error) return {};
  // Everyone who opens the file asks that it go with the last handle, and
  // shares it for that. A lock asks for read or write access.
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle = CreateFileW(w.c_str(), GENERIC_READ | DELETE, sharing, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // A file whose last holder closed it, while another still had it open,
    // waits to be removed, and no one can open it until then.
    const bool going =
        code == ERROR_ACCESS_DENIED && GetFileAttributesW(w.c_str()) != INVALID_FILE_ATTRIBUTES;
    error = going ? taken() : system_error_of(code);
    return {};
  }
  OVERLAPPED at{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD code = GetLastError();
    CloseHandle(handle);
    error = code == ERROR_LOCK_VIOLATION ? taken() : system_error_of(code);
    return {};
  }
  error.clear();
  return FileLock(reinterpret_cast<intptr_t>(handle), path);
}

void FileLock::release() {
  if (!is_held()) return;
  // Closing lets the lock go, and the last handle takes the file with it.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = NONE;
}
