#include "project/project_files.h"

#include <array>

#include "platform/files/file_lock.h"
#include "platform/files/files.h"
#include "project/folder_swap.h"
#include "project/json_reader.h"
#include "project/message_quote.h"
#include "project/project_name.h"

namespace {

// Whether something (a folder, a file) is at `path`; a link that leads
// nowhere is nothing. An error other than "not there" counts as something:
// the open that follows reports it.
bool something_at(const std::string& path) {
  std::error_code error;
  return exists(path, error, Links::Followed) || error;
}

// ---------------------------------------------------------------- reading

std::string too_large_text() {
  return "larger than " + std::to_string(MAX_PROJECT_FILE_BYTES) + " bytes, the most a project file may hold";
}

// An open project file and how many more bytes it may give.
struct OpenFile {
  File file;
  uint64_t bytes_left = MAX_PROJECT_FILE_BYTES;
};

size_t fill_from_file(void* context, uint8_t* buffer, size_t capacity) {
  OpenFile& open = *static_cast<OpenFile*>(context);
  std::error_code error;
  const size_t n = open.file.read(buffer, capacity, error);
  if (error) throw JsonReadError{error.message(), 0, 0};
  // A file that grew past the limit after it was looked at.
  if (n > open.bytes_left) throw JsonReadError{too_large_text(), 0, 0};
  open.bytes_left -= n;
  return n;
}

// Why the open file cannot be a project file, if it cannot: it must be a
// regular file (a FIFO or a device would hold the read up, or never end)
// within the size limit.
std::optional<std::string> refusal_of(const File& file) {
  std::error_code error;
  const FileStatus status = file.status(error);
  if (error) return error.message();
  if (status.kind == FileKind::Folder) return std::make_error_code(std::errc::is_a_directory).message();
  if (status.kind != FileKind::Regular) return "not a regular file";
  if (status.size > MAX_PROJECT_FILE_BYTES) return too_large_text();
  return std::nullopt;
}

template <class T>
std::variant<T, ErrorText> read_file(const std::string& path, T (*read)(JsonReader&)) {
  const auto refused = [&](const std::string& why) {
    return "cannot read " + quote_path_for_message(path) + ": " + why;
  };
  std::error_code error;
  OpenFile open{open_for_reading(path, error)};
  if (error) return refused(error.message());
  if (auto why = refusal_of(open.file)) return refused(*why);
  JsonReader reader(JsonByteSource{&fill_from_file, &open});
  JsonResult<T> result = json_read_whole(reader, read);
  open.file.close();
  if (!result.value) return refused(result.error.text());
  return std::move(*result.value);
}

// Takes the lock of the project `name` for `doing` ("save", "load"): the
// lock, or the error text when another program holds it beyond `wait` or
// the lock's file cannot be had. Where nothing is at its name and the
// folder takes no new file (no "./ctk", a folder that cannot be written, a
// full disk), the work goes on without the lock: it meets the same fault
// and names it, and no other program can save there either. Anything else
// at the name stops the work before it writes or reads anything: without
// the lock, two saves or a save and a load could mix.
std::variant<FileLock, ErrorText> lock_project(std::string_view name, std::string_view doing,
                                               std::chrono::milliseconds wait) {
  const std::string path = project_lock_path(name);
  LockFailure failure = LockFailure::None;
  std::error_code error;
  FileLock lock = lock_file(path, wait, failure, error);
  const std::string cannot =
      "cannot " + std::string(doing) + " " + quote_path_for_message(project_folder(name)) + ": ";
  switch (failure) {
    case LockFailure::None:
    case LockFailure::CannotCreate:
      break;
    case LockFailure::Held:
      return cannot + "another program is saving or loading this project";
    case LockFailure::NotARegularFile:
      return cannot + quote_path_for_message(path) + " is not a regular file";
    case LockFailure::CannotOpen:
      return cannot + "cannot open " + quote_path_for_message(path) + ": " + error.message();
    case LockFailure::CannotLock:
      return cannot + "cannot lock " + quote_path_for_message(path) + ": " + error.message();
  }
  return lock;
}

// The folder of a project name and the two names beside it that its save
// uses while it runs.
FolderNames folder_names(std::string_view name) {
  return {project_folder(name), ctk_path(own_entry_name(name, SAVE_NEW_SUFFIX)),
          ctk_path(own_entry_name(name, SAVE_OLD_SUFFIX))};
}

}  // namespace

std::string project_folder(std::string_view name) { return ctk_path(name); }

std::string project_lock_path(std::string_view name) {
  return ctk_path(own_entry_name(folded_entry_name(name), LOCK_SUFFIX));
}

ProjectData project_data_of(const SidPlayer& p) {
  return ProjectData{p.name,          p.player_speed, p.bpm, p.tick_scale, p.export_quantsize,
                     p.start_pattern, p.end_pattern};
}

std::variant<std::vector<InstrumentBank>, ErrorText> read_instruments_file(const std::string& path) {
  return read_file(path, &read_json_instrument_bank);
}

std::variant<Track, ErrorText> read_track_file(const std::string& path) {
  return read_file(path, &read_json_track);
}

std::variant<ProjectData, ErrorText> read_project_data_file(const std::string& path) {
  return read_file(path, &read_json_project_data);
}

std::optional<ErrorText> check_project_data(const ProjectData& data, std::string_view path) {
  const std::string refused = "cannot load " + quote_path_for_message(path) + ": ";
  if (auto error = check_project_name(data.name)) return refused + "name: " + *error;
  if (data.player_speed == 0) return refused + "player_speed is 0; it must be at least 1";
  if (data.tick_scale == 0) return refused + "tick_scale is 0; it must be at least 1";
  return std::nullopt;
}

void apply_loaded_project(SidPlayer& player, LoadedProject&& project) {
  player.instruments = std::move(project.instruments);
  player.track = std::move(project.track);
  ProjectData& data = project.data;
  player.name = std::move(data.name);
  player.bpm = data.bpm;
  player.player_speed = data.player_speed;
  player.tick_scale = data.tick_scale;
  player.export_quantsize = data.export_quantsize;
  player.start_pattern = data.start_pattern;
  player.end_pattern = data.end_pattern;
  player.recompute_timing();
}

std::optional<ErrorText> save_project(const SidPlayer& player, SwapBy swap, std::chrono::milliseconds wait) {
  if (auto error = check_project_name(player.name)) return error;
  std::string instruments, track, project;
  instruments.reserve(700'000);
  write_json_instrument_bank(instruments, player.instruments);
  track.reserve(250'000);
  write_json_track(track, player.track);
  write_json_project_data(project, project_data_of(player));
  const std::array<FolderFile, 3> files = {FolderFile{INSTRUMENTS_FILE, instruments},
                                           FolderFile{TRACK_FILE, track}, FolderFile{PROJECT_FILE, project}};
  const auto locked = lock_project(player.name, "save", wait);
  if (const ErrorText* error = std::get_if<ErrorText>(&locked)) return *error;
  // The empty name is "./ctk" itself, which holds every other project and
  // cannot be swapped for a fresh folder.
  if (player.name.empty()) return replace_files_one_by_one(CTK_FOLDER, files);
  return replace_folder_files(folder_names(player.name), files, swap);
}

std::variant<LoadFound, ErrorText> load_project(SidPlayer& player, std::chrono::milliseconds wait) {
  if (auto error = check_project_name(player.name)) return *error;
  const auto locked = lock_project(player.name, "load", wait);
  if (const ErrorText* error = std::get_if<ErrorText>(&locked)) return *error;
  const std::string folder = project_folder(player.name);
  if (!player.name.empty()) recover_folder(folder_names(player.name));
  if (!something_at(folder)) return LoadFound::Nothing;
  const auto path = [&](std::string_view file) { return folder + "/" + std::string(file); };

  auto instruments_read = read_instruments_file(path(INSTRUMENTS_FILE));
  if (auto* error = std::get_if<ErrorText>(&instruments_read)) return *error;
  auto track_read = read_track_file(path(TRACK_FILE));
  if (auto* error = std::get_if<ErrorText>(&track_read)) return *error;
  const std::string project_path = path(PROJECT_FILE);
  auto data_read = read_project_data_file(project_path);
  if (auto* error = std::get_if<ErrorText>(&data_read)) return *error;
  if (auto error = check_project_data(std::get<ProjectData>(data_read), project_path)) return *error;

  apply_loaded_project(
      player, LoadedProject{std::move(std::get<0>(instruments_read)), std::move(std::get<Track>(track_read)),
                            std::move(std::get<ProjectData>(data_read))});
  return LoadFound::Project;
}
