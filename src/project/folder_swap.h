#pragma once
// A folder whose files are replaced as a whole. The new files are written
// into a fresh folder beside it and synced to the disk, and only then does
// the fresh folder take the old one's place. Whenever the program is
// stopped, the folder holds all of the old files or all of the new ones,
// never a mix; a folder that did not exist before either exists whole or not
// at all.
//
// While a replacement runs, two names beside the folder are its own:
// `fresh`, where the new files are written, and `aside`, where the old
// folder can go. On Linux the two folders trade places in one step
// (renameat2 with RENAME_EXCHANGE), and the old one, now under `fresh`, is
// removed. Where no such step exists (a file system that refuses it, or a
// system without it), the old folder is renamed to `aside` and the fresh one
// to the folder's name: a process stopped between these two renames leaves
// no folder, only `aside`, and recover_folder() renames it back, so the old
// files return. Whatever a stopped replacement leaves under the two names is
// cleared by the next replacement; entries of the old folder other than the
// replaced files move into the new folder.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "project/error_text.h"

struct FolderNames {
  std::string folder;  // the folder replaced
  std::string fresh;   // beside it: where the new files are written
  std::string aside;   // beside it: where the old folder can go
};

struct FolderFile {
  std::string_view name;
  std::string_view text;
};

// How the fresh folder takes the old one's place: in one exchange where the
// system has it, or always by the two renames, as where it has none.
enum class SwapBy { ExchangeWhereSupported, Renames };

// Makes `files` the folder's files, creating the folder (not its parent)
// when there is none. A symbolic link to a folder is kept, and the files
// where it leads are replaced one by one. Refused before anything is
// written: a folder that holds at a file's name anything but a regular
// file or a link to one (a folder, a FIFO, a link that leads nowhere),
// which the replacement would throw away. On an error, gives its text with
// the path it concerns (the folder, or the file in it) and leaves the
// folder as it was and nothing of the attempt behind.
std::optional<ErrorText> replace_folder_files(const FolderNames& names, std::span<const FolderFile> files,
                                              SwapBy swap = SwapBy::ExchangeWhereSupported);

// Puts the old folder back when a replacement was stopped between its two
// renames; does nothing otherwise. To be called before the folder is read.
void recover_folder(const FolderNames& names);

// For a folder that cannot be swapped (one that holds other folders, such as
// "./ctk" itself): each file written beside its old one and renamed over it
// in turn, so that each is whole, though a failure can leave some new and
// some old. The folder must exist. Refuses what replace_folder_files()
// refuses, in the same way.
std::optional<ErrorText> replace_files_one_by_one(const std::string& folder,
                                                  std::span<const FolderFile> files);
