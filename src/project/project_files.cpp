#include "project/project_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "project/json_reader.h"
#include "project/message_quote.h"
#include "project/project_name.h"
#include "project/write_all.h"

namespace {

// Whether something (a folder, a file) is at `path`. An error other than "not
// there" counts as something: the open that follows reports it.
bool something_at(const std::string& path) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  return exists || ec;
}

// ---------------------------------------------------------------- reading

std::string too_large_text() {
  return "larger than " + std::to_string(MAX_PROJECT_FILE_BYTES) + " bytes, the most a project file may hold";
}

// An open project file and how many more bytes it may give.
struct OpenFile {
  int fd = -1;
  uint64_t bytes_left = MAX_PROJECT_FILE_BYTES;
};

size_t fill_from_file(void* context, uint8_t* buffer, size_t capacity) {
  OpenFile& file = *static_cast<OpenFile*>(context);
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, capacity);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw JsonReadError{os_error_text(errno), 0, 0};
    // A file that grew past the limit after it was looked at.
    if (static_cast<uint64_t>(n) > file.bytes_left) throw JsonReadError{too_large_text(), 0, 0};
    file.bytes_left -= static_cast<uint64_t>(n);
    return static_cast<size_t>(n);
  }
}

// Why the open file cannot be a project file, if it cannot: it must be a
// regular file (a FIFO or a device would hold the read up, or never end)
// within the size limit.
std::optional<std::string> refusal_of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return os_error_text(errno);
  if (S_ISDIR(st.st_mode)) return os_error_text(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (static_cast<uint64_t>(st.st_size) > MAX_PROJECT_FILE_BYTES) return too_large_text();
  return std::nullopt;
}

template <class T>
std::variant<T, ErrorText> read_file(const std::string& path, T (*read)(JsonReader&)) {
  const auto refused = [&](const std::string& why) {
    return "cannot read " + quote_path_for_message(path) + ": " + why;
  };
  // Without O_NONBLOCK the open itself would wait for a writer of a FIFO.
  OpenFile file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return refused(os_error_text(errno));
  if (auto why = refusal_of(file.fd)) {
    ::close(file.fd);
    return refused(*why);
  }
  JsonReader reader(JsonByteSource{&fill_from_file, &file});
  JsonResult<T> result = json_read_whole(reader, read);
  ::close(file.fd);
  if (!result.value) return refused(result.error.text());
  return std::move(*result.value);
}

// ---------------------------------------------------------------- writing

// Creates or empties `path` and writes `text` into it.
std::optional<ErrorText> write_file(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const int err = fd < 0 ? errno : write_all_and_close(fd, text);
  if (err != 0) return "cannot write " + quote_path_for_message(path) + ": " + os_error_text(err);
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
      return "cannot replace " + quote_path_for_message(path) + ": " + os_error_text(err);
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

std::optional<ErrorText> save_project(const SidPlayer& player) {
  if (auto error = check_project_name(player.name)) return error;
  const std::string folder = project_folder(player.name);
  // Only the last level is created: without "./ctk" the save fails here.
  if (!something_at(folder) && ::mkdir(folder.c_str(), 0777) != 0) {
    return "cannot create " + quote_path_for_message(folder) + ": " + os_error_text(errno);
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

std::variant<LoadFound, ErrorText> load_project(SidPlayer& player) {
  if (auto error = check_project_name(player.name)) return *error;
  const std::string folder = project_folder(player.name);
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
