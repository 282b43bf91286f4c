#include "project/folder_swap.h"

#include <algorithm>
#include <vector>

#include "platform/files/files.h"
#include "project/message_quote.h"
#include "project/project_name.h"

namespace {

std::string failed(std::string_view what, const std::string& path, std::error_code error) {
  return std::string(what) + " " + quote_path_for_message(path) + ": " + error.message();
}

std::string in_folder(const std::string& folder, std::string_view entry) {
  return folder + "/" + std::string(entry);
}

// The folder that holds `path`.
std::string parent_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool is_replaced(std::string_view entry, std::span<const FolderFile> files) {
  return std::any_of(files.begin(), files.end(), [&](const FolderFile& f) { return f.name == entry; });
}

// Refuses, before anything is written, a folder that holds at a file's
// name anything but a regular file, a link to one, or nothing: the
// replacement would put a file in its place, and a folder there would go
// with all it holds.
std::optional<ErrorText> check_file_places(const std::string& folder, std::span<const FolderFile> files) {
  for (const FolderFile& file : files) {
    const std::string path = in_folder(folder, file.name);
    std::error_code error;
    const std::optional<FileKind> kind = kind_at(path, error, Links::Followed);
    if (error) return failed("cannot replace", path, error);
    if (kind == FileKind::Regular) continue;
    if (kind == FileKind::Folder) {
      return failed("cannot replace", path, std::make_error_code(std::errc::is_a_directory));
    }
    // Nothing there, unless a link that leads nowhere.
    if (!kind && !kind_at(path, error)) continue;
    return "cannot replace " + quote_path_for_message(path) + ": not a regular file";
  }
  return std::nullopt;
}

bool is_folder(const std::string& path) {
  std::error_code error;
  return kind_at(path, error) == FileKind::Folder;
}

// Removes what a stopped replacement left at `path`: the replaced files and
// then the folder. Other entries belonged to the old folder and move into
// `folder`, over nothing.
std::error_code clear_leftover(const std::string& path, const std::string& folder,
                               std::span<const FolderFile> files) {
  std::error_code error;
  const std::optional<FileKind> kind = kind_at(path, error);
  if (!kind) return error;
  // Not a folder, yet under a name of ours.
  if (*kind != FileKind::Folder) return remove_file(path);
  const std::vector<std::string> entries = folder_entries(path, error);
  if (error) return error;
  for (const std::string& entry : entries) {
    const std::string from = in_folder(path, entry);
    const std::string to = in_folder(folder, entry);
    // A replaced file goes even when someone made it a folder.
    if (is_replaced(entry, files)) {
      remove_tree(from);
    } else if (!exists(to, error) && !error) {
      rename_path(from, to);
    }
  }
  // Fails when an entry stayed: the next replacement tries again.
  return remove_folder(path);
}

// Puts `fresh` in the folder's place. Gives no error and, in `old_at`, the
// name under which the old folder now is (empty when there was none); or
// the error with both folders where they were.
std::error_code swap_in(const FolderNames& n, bool replacing, SwapBy swap, std::string& old_at) {
  old_at.clear();
  if (!replacing) return rename_path(n.fresh, n.folder);
  if (swap == SwapBy::ExchangeWhereSupported) {
    const std::error_code exchanged = exchange_folders(n.fresh, n.folder);
    if (!exchanged) {
      old_at = n.fresh;
      return {};
    }
    if (exchanged != std::errc::function_not_supported) return exchanged;
  }
  // No exchange here: two renames, the moment between them covered by
  // recover_folder().
  if (const std::error_code error = rename_path(n.folder, n.aside)) return error;
  if (const std::error_code error = rename_path(n.fresh, n.folder)) {
    rename_path(n.aside, n.folder);
    return error;
  }
  old_at = n.aside;
  return {};
}

}  // namespace

void recover_folder(const FolderNames& n) {
  std::error_code error;
  if (kind_at(n.folder, error) || error) return;
  if (is_folder(n.aside)) rename_path(n.aside, n.folder);
}

std::optional<ErrorText> replace_folder_files(const FolderNames& n, std::span<const FolderFile> files,
                                              SwapBy swap) {
  recover_folder(n);
  if (auto refused = check_file_places(n.folder, files)) return refused;
  for (const std::string* leftover : {&n.fresh, &n.aside}) {
    if (const std::error_code error = clear_leftover(*leftover, n.folder, files)) {
      return failed("cannot clear", *leftover, error);
    }
  }
  std::error_code error;
  const std::optional<FileKind> kind = kind_at(n.folder, error);
  if (error) return failed("cannot replace", n.folder, error);
  if (kind && *kind != FileKind::Folder) {
    // A link to a folder stays a link: its files are replaced where it leads.
    if (kind_at(n.folder, error, Links::Followed) == FileKind::Folder) {
      return replace_files_one_by_one(n.folder, files);
    }
    return failed("cannot replace", n.folder, std::make_error_code(std::errc::not_a_directory));
  }
  // Only the last level is created: without the parent this fails.
  if (const std::error_code made = make_folder(n.fresh)) return failed("cannot create", n.folder, made);

  const auto abandon = [&](ErrorText text) {
    clear_leftover(n.fresh, n.folder, files);
    return text;
  };
  for (const FolderFile& file : files) {
    if (const std::error_code written = write_file(in_folder(n.fresh, file.name), file.text, Creation::New)) {
      return abandon(failed("cannot write", in_folder(n.folder, file.name), written));
    }
  }
  if (const std::error_code synced = sync_folder(n.fresh))
    return abandon(failed("cannot write", n.folder, synced));
  std::string old_at;
  if (const std::error_code swapped = swap_in(n, kind.has_value(), swap, old_at)) {
    return abandon(failed("cannot replace", n.folder, swapped));
  }

  // The new files are in place. What follows only tidies up, and what it
  // cannot do now the next replacement does.
  sync_folder(parent_of(n.folder));
  if (!old_at.empty()) clear_leftover(old_at, n.folder, files);
  return std::nullopt;
}

std::optional<ErrorText> replace_files_one_by_one(const std::string& folder,
                                                  std::span<const FolderFile> files) {
  if (auto refused = check_file_places(folder, files)) return refused;
  std::vector<std::string> temps;
  const auto remove_temps = [&](size_t from) {
    for (size_t k = from; k < temps.size(); ++k) remove_file(temps[k]);
  };
  for (const FolderFile& file : files) {
    temps.push_back(in_folder(folder, own_entry_name(file.name, ".tmp")));
    remove_file(temps.back());
    if (const std::error_code error = write_file(temps.back(), file.text, Creation::New)) {
      remove_temps(0);
      return failed("cannot write", in_folder(folder, file.name), error);
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string path = in_folder(folder, files[i].name);
    if (const std::error_code error = replace_file(temps[i], path)) {
      remove_temps(i);
      return failed("cannot replace", path, error);
    }
  }
  sync_folder(folder);
  return std::nullopt;
}
