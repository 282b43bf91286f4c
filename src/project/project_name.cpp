#include "project/project_name.h"

std::string ctk_path(std::string_view entry) { return std::string(CTK_FOLDER) + "/" + std::string(entry); }

std::optional<ErrorText> check_project_name(std::string_view name) {
  const bool bad_char = name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos;
  if (bad_char || name == "." || name == "..") {
    std::string shown;
    for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return "invalid project name \"" + shown + "\": it must not contain /, \\, : or NUL, nor be . or ..";
  }
  return std::nullopt;
}
