#include "platform/files/extended_path.h"

#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/files/utf16.h"

namespace {

constexpr std::wstring_view EXTENDED = L"\\\\?\\";
constexpr std::wstring_view DEVICE = L"\\\\.\\";
constexpr std::wstring_view UNC = L"\\\\";
constexpr std::wstring_view EXTENDED_UNC = L"\\\\?\\UNC\\";

// The absolute, normal path as Windows makes it from the current folder:
// separators turned to "\", "." and ".." steps resolved, trailing dots and
// spaces dropped.
std::wstring full_path(const std::wstring& path, std::error_code& error) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) {
      error = {static_cast<int>(GetLastError()), std::system_category()};
      return {};
    }
    if (n < full.size()) {
      full.resize(n);
      return full;
    }
    // Too small a buffer: `n` is the size needed, its final NUL included.
    full.resize(n);
  }
}

}  // namespace

std::wstring extended_path(const std::wstring& path, std::error_code& error) {
  error.clear();
  if (path.empty() || path.starts_with(EXTENDED)) return path;
  std::wstring full = full_path(path, error);
  if (error || full.starts_with(EXTENDED)) return full;
  // A device's path, also where a reserved name (CON, NUL, COM1, ...)
  // stands for one: Windows resolves it as it always has.
  if (full.starts_with(DEVICE)) return path;
  if (full.starts_with(UNC)) return std::wstring(EXTENDED_UNC).append(full, UNC.size());
  return std::wstring(EXTENDED).append(full);
}

std::wstring windows_path(const std::string& path, std::error_code& error) {
  const std::optional<std::wstring> w = utf16_from_utf8(path);
  if (!w) {
    error = {ERROR_NO_UNICODE_TRANSLATION, std::system_category()};
    return {};
  }
  return extended_path(*w, error);
}
