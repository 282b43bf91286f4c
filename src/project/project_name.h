#pragma once
// The folder "./ctk" that holds every project folder and export, and the
// project name, which becomes part of paths inside it ("./ctk/<name>/",
// "./ctk/<name>.asm"), so only names that stay inside "./ctk" are accepted.
// Names that start with a dot are the program's own: its temporary files and
// folders in "./ctk" are named so, and are never taken for a project.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "project/error_text.h"

inline constexpr char CTK_FOLDER[] = "./ctk";

// What a project name becomes in CTK_FOLDER besides its folder: its export
// "<name>.asm"; while a save runs ".<name>.new" and ".<name>.old", the
// save's own folders; and while a save or load runs ".<name>.lck", the file
// whose lock keeps other programs' saves and loads of the name out. No name
// can stand for these three.
inline constexpr std::string_view EXPORT_EXTENSION = ".asm";
inline constexpr std::string_view SAVE_NEW_SUFFIX = ".new";
inline constexpr std::string_view SAVE_OLD_SUFFIX = ".old";
inline constexpr std::string_view LOCK_SUFFIX = ".lck";

// The longest name whose every entry fits the 255 bytes of a folder entry.
inline constexpr size_t MAX_PROJECT_NAME_BYTES = 255 - 1 - SAVE_NEW_SUFFIX.size();
static_assert(1 + MAX_PROJECT_NAME_BYTES + SAVE_OLD_SUFFIX.size() <= 255);
static_assert(1 + MAX_PROJECT_NAME_BYTES + LOCK_SUFFIX.size() <= 255);
static_assert(MAX_PROJECT_NAME_BYTES + EXPORT_EXTENSION.size() <= 255);

// CTK_FOLDER + "/" + entry.
std::string ctk_path(std::string_view entry);

// "." + name + suffix: a name of the program's own beside the entry `name`,
// which no project can have.
std::string own_entry_name(std::string_view name, std::string_view suffix);

// Nothing for a usable name (the empty name means "./ctk/" itself); otherwise
// the error text. Refused: more than MAX_PROJECT_NAME_BYTES bytes; "/", "\",
// ":" or a NUL byte anywhere; a leading "."; and a name that the system
// cannot give a folder (on Windows, such as "CON" or "a*b").
std::optional<ErrorText> check_project_name(std::string_view name);
