#pragma once
// The names that Windows cannot give a file or folder, though the name holds
// no separator: one that ends in a space or a dot (Windows drops them, so
// the entry made has another name), one with any of < > : " | ? * or a
// control character, and the name of a device (CON, PRN, AUX, NUL, COM0 to
// COM9, LPT0 to LPT9, COM and LPT with ¹, ² or ³, CONIN$, CONOUT$), in any
// case and also with an extension ("con.txt"), which Windows takes for the
// device wherever it stands.

#include <optional>
#include <string>
#include <string_view>

// Why Windows cannot hold the entry name `name` (UTF-8, without "/", "\"
// and NUL), if it cannot; nothing for the empty name.
std::optional<std::string> windows_name_refusal(std::string_view name);
