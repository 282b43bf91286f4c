/*
 * Converts between UTF-8 and UTF-16 through the Windows API, calling it twice in each direction:
 * once to measure, once to fill a string of that size.
 */
#include "platform/files/utf16.h"

#include <windows.h>

std::optional<std::wstring> utf16_from_utf8(std::string_view utf8) {
  // The API reports a length of zero as a failure, so empty text is answered before it.
  if (utf8.empty()) return std::wstring();
  const int in = static_cast<int>(utf8.size());
  // For "é" the 2 bytes give n = 1.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in, out.data(), n);
  return out;
}

std::optional<std::string> utf8_from_utf16(std::wstring_view utf16) {
  if (utf16.empty()) return std::string();
  const int in = static_cast<int>(utf16.size());
  const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), in, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::nullopt;
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), in, out.data(), n, nullptr, nullptr);
  return out;
}
