#pragma once
// How a message shows a value it names (a refused string, a project name) or
// a path: quoted and escaped, and a value cut short when long, so that every
// message stays one short line whatever the value holds.

#include <cstddef>
#include <string>
#include <string_view>

// The most characters of a value that a message shows: short enough that
// the longest message quoting a value (an unknown variant, with its list of
// names) stays under 200 characters.
inline constexpr size_t MESSAGE_VALUE_CHARS = 48;

// `value` between two `quote` characters, with the backslash, the quote
// character and control characters escaped. A value of more than
// MESSAGE_VALUE_CHARS characters (UTF-8, cut only where a character starts)
// shows its first MESSAGE_VALUE_CHARS, then "…" inside the quotes and its
// whole length after them: "abc…" (100000 characters).
std::string quote_for_message(std::string_view value, char quote = '"');

// A path in "./ctk", quoted and escaped like a value but never cut: the file
// it names is at its end, and the project name rule keeps it short.
std::string quote_path_for_message(std::string_view path);
