#include "project/project_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "project/json_reader.h"
#include "project/project_name.h"
#include "project/write_all.h"

namespace {

std::string in_quotes(std::string_view path) { return std::string("\"").append(path).append("\""); }

// Whether something (a folder, a file) is at `path`. An error other than "not
// there" counts as something: the open that follows reports it.
bool something_at(const std::string& path) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  return exists || ec;
}

// ---------------------------------------------------------------- reading

size_t fill_from_fd(void* context, uint8_t* buffer, size_t capacity) {
  const int fd = *static_cast<int*>(context);
  for (;;) {
    const ssize_t n = ::read(fd, buffer, capacity);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) throw JsonReadError{os_error_text(errno), 0, 0};
  }
}

template <class T>
std::variant<T, ErrorText> read_file(const std::string& path, T (*read)(JsonReader&)) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "cannot read " + in_quotes(path) + ": " + os_error_text(errno);
  JsonReader reader(JsonByteSource{&fill_from_fd, &fd});
  JsonResult<T> result = json_read_whole(reader, read);
  ::close(fd);
  if (!result.value) return "cannot read " + in_quotes(path) + ": " + result.error.text();
  return std::move(*result.value);
}

// ---------------------------------------------------------------- writing

// Creates or empties `path` and writes `text` into it.
std::optional<ErrorText> write_file(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const int err = fd < 0 ? errno : write_all_and_close(fd, text);
  if (err != 0) return "cannot write " + in_quotes(path) + ": " + os_error_text(err);
  return std::nullopt;
}

struct ProjectFile {
  std::string_view name;
  std::string text;
};

// Every text into its temporary file first; the old files are replaced only
// once all three are complete.
std::optional<ErrorText> replace_files(const std::string& folder, const std::array<ProjectFile, 3>& files) {
  std::array<std::string, 3> temps;
  const auto remove_temps = [&](size_t from) {
    for (size_t k = from; k < temps.size(); ++k) {
      if (!temps[k].empty()) ::unlink(temps[k].c_str());
    }
  };
  for (size_t i = 0; i < files.size(); ++i) {
    temps[i] = folder + "/" + std::string(files[i].name) + ".tmp";
    if (auto error = write_file(temps[i], files[i].text)) {
      remove_temps(0);
      return error;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string path = folder + "/" + std::string(files[i].name);
    if (::rename(temps[i].c_str(), path.c_str()) != 0) {
      const int err = errno;
      remove_temps(i);
      return "cannot replace " + in_quotes(path) + ": " + os_error_text(err);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string project_folder(std::string_view name) { return ctk_path(name); }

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
  const std::string refused = "cannot load " + in_quotes(path) + ": ";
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

std::optional<ErrorText> save_project(const SidPlayer& player) {
  if (auto error = check_project_name(player.name)) return error;
  const std::string folder = project_folder(player.name);
  // Only the last level is created: without "./ctk" the save fails here.
  if (!something_at(folder) && ::mkdir(folder.c_str(), 0777) != 0) {
    return "cannot create " + in_quotes(folder) + ": " + os_error_text(errno);
  }
  std::array<ProjectFile, 3> files = {ProjectFile{INSTRUMENTS_FILE, {}}, ProjectFile{TRACK_FILE, {}},
                                      ProjectFile{PROJECT_FILE, {}}};
  files[0].text.reserve(700'000);
  write_json_instrument_bank(files[0].text, player.instruments);
  files[1].text.reserve(250'000);
  write_json_track(files[1].text, player.track);
  write_json_project_data(files[2].text, project_data_of(player));
  return replace_files(folder, files);
}

std::optional<ErrorText> load_project(SidPlayer& player) {
  if (auto error = check_project_name(player.name)) return error;
  const std::string folder = project_folder(player.name);
  if (!something_at(folder)) return std::nullopt;
  const auto path = [&](std::string_view file) { return folder + "/" + std::string(file); };

  auto instruments_read = read_instruments_file(path(INSTRUMENTS_FILE));
  if (auto* error = std::get_if<ErrorText>(&instruments_read)) return *error;
  auto track_read = read_track_file(path(TRACK_FILE));
  if (auto* error = std::get_if<ErrorText>(&track_read)) return *error;
  const std::string project_path = path(PROJECT_FILE);
  auto data_read = read_project_data_file(project_path);
  if (auto* error = std::get_if<ErrorText>(&data_read)) return *error;
  if (auto error = check_project_data(std::get<ProjectData>(data_read), project_path)) return error;

  apply_loaded_project(
      player, LoadedProject{std::move(std::get<0>(instruments_read)), std::move(std::get<Track>(track_read)),
                            std::move(std::get<ProjectData>(data_read))});
  return std::nullopt;
}
