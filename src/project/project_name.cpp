/*
 * Turns names into paths and dot-led entry names under CTK_FOLDER, and checks a project name
 * against rules in turn, reporting only the first one broken.
 */
#include "project/project_name.h"

#include "platform/files/files.h"
#include "project/message_quote.h"

std::string ctk_path(std::string_view entry) { return std::string(CTK_FOLDER) + "/" + std::string(entry); }

std::string own_entry_name(std::string_view name, std::string_view suffix) {
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) falsely about
  // "." + std::string.
  std::string own = ".";
  own.append(name).append(suffix);
  return own;
}

std::optional<ErrorText> check_project_name(std::string_view name) {
  const std::string refused = "invalid project name " + quote_for_message(name) + ": ";
  if (name.size() > MAX_PROJECT_NAME_BYTES) {
    return refused + "longer than " + std::to_string(MAX_PROJECT_NAME_BYTES) + " bytes";
  }
  // The explicit length 4 keeps the NUL in the set; a view made from the bare literal would end
  // before it.
  const bool bad_char = name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos;
  // The leading dot test also stops "..", which would climb out of the folder.
  if (bad_char || name.starts_with('.')) {
    return refused + "it must not contain /, \\, : or NUL, nor start with .";
  }
  if (auto why = entry_name_refusal(name)) return refused + *why;
  return std::nullopt;
}
