#pragma once
// Windows names files in UTF-16; the program's paths are UTF-8. Both
// directions refuse text that is not valid in its encoding.

#include <optional>
#include <string>
#include <string_view>

std::optional<std::wstring> utf16_from_utf8(std::string_view utf8);
std::optional<std::string> utf8_from_utf16(std::wstring_view utf16);
