#pragma once
// The project name becomes part of paths ("./ctk/<name>/", "./ctk/<name>.asm"),
// so only names that stay inside "./ctk" are accepted.

#include <optional>
#include <string_view>

#include "project/error_text.h"

// Nothing for a usable name (the empty name means "./ctk/" itself); otherwise
// the error text. Refused: "/", "\", ":" or a NUL byte anywhere, "." and "..".
std::optional<ErrorText> check_project_name(std::string_view name);
