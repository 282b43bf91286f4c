#pragma once
// Windows' extended-length paths ("\\?\C:\..." and
// "\\?\UNC\server\share\..."): its wide-character file calls take them up to
// 32,767 characters long, where other paths stop at 260 (MAX_PATH) unless
// the machine's settings allow more. The system takes such a path as it is:
// no "/" separator, no "." or ".." step and no current folder, and trailing
// dots and spaces stay part of the name. So the path is made absolute and
// normal first, as Windows itself makes every other path.

#include <string>
#include <system_error>

// `path` absolute, normalised and in the extended form. An extended path, a
// device's ("\\.\", also a path that a reserved name such as "CON" makes a
// device's) and the empty path stay as they are: they succeed or fail as
// they always have. When Windows cannot make the path absolute, its error
// is in `error`.
std::wstring extended_path(const std::wstring& path, std::error_code& error);

// A program's path (UTF-8) as Windows' wide-character calls take it: in
// UTF-16 and extended, so that paths beyond 260 characters work without the
// system's long-path setting. An invalid UTF-8 path fails as Windows fails
// an untranslatable name.
std::wstring windows_path(const std::string& path, std::error_code& error);
