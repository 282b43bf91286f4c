#pragma once
// The folder "./ctk" that holds every project folder and export, and the
// project name, which becomes part of paths inside it ("./ctk/<name>/",
// "./ctk/<name>.asm"), so only names that stay inside "./ctk" are accepted.

#include <optional>
#include <string>
#include <string_view>

#include "project/error_text.h"

inline constexpr char CTK_FOLDER[] = "./ctk";

// CTK_FOLDER + "/" + entry.
std::string ctk_path(std::string_view entry);

// Nothing for a usable name (the empty name means "./ctk/" itself); otherwise
// the error text. Refused: "/", "\", ":" or a NUL byte anywhere, "." and "..".
std::optional<ErrorText> check_project_name(std::string_view name);
