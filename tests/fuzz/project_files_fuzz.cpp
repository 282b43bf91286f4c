// Arbitrary bytes as project files. The first byte picks the reader (its
// value modulo 5), whether the song plays in song mode (bit 7) and whether
// the instrument preview is rendered (bit 6; two seconds of chip emulation
// cost more than everything else together); the rest is the file's text. A
// text that is accepted, and passes the load's checks, is loaded into a
// player, which then plays a few ticks, shows itself in one GUI pass and
// exports one song position.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/assets.h"
#include "app/headless_gui.h"
#include "engine/sid_player.h"
#include "project/export_asm.h"
#include "project/json_reader.h"
#include "project/project_files.h"
#include "project/project_json.h"

namespace {

enum Reader : uint8_t { BANK, TRACK, PROJECT, ONE_INSTRUMENT, ONE_OSCILLATOR, READERS };

// One player for every input: building one costs more than the reading. Each
// input starts it from the same state (see play()).
SidPlayer& fuzz_player() {
  // A short block: a few ticks per render.
  static SidPlayer* player =
      new SidPlayer(AudioDevice{}, AudioFormat{44100, 1, SampleFormat::F32}, 1, 0, true, 0.002);
  return *player;
}

LoadedProject default_project() {
  SidPlayer& p = fuzz_player();
  return LoadedProject{std::vector<InstrumentBank>(16), Track::make_default(), project_data_of(p)};
}

// Reads `text` with `read` as a whole file; false when it is refused.
template <class T, class Read>
bool read_into(std::string_view text, Read read, T& out) {
  JsonReader reader(text);
  auto result = json_read_whole(reader, read);
  if (!result.value) return false;
  out = std::move(*result.value);
  return true;
}

void play(LoadedProject&& project, bool song_mode, bool preview) {
  SidPlayer& p = fuzz_player();
  p.reset();
  p.current_pattern = 0;
  p.current_patch = {};
  p.tick = 0;
  apply_loaded_project(p, std::move(project));
  p.playing = true;
  p.song_mode = song_mode;
  for (int block = 0; block < 4; ++block) p.render_block();
  if (preview) p.render_preview();
}

// One pass of the whole GUI, without a window, over the loaded project: every
// widget shows what the files brought. The GUI state lives on from input to
// input, as it does in the program.
void gui_pass() {
  static HeadlessGui* gui =
      new HeadlessGui(std::filesystem::path(CHIPTREK_SOURCE_DIR) / ASSETS_FOLDER / FONT_FILE);
  gui->pass(fuzz_player());
}

// The export writes "./ctk/<name>.asm": it runs in a private folder, made on
// first use and removed at exit, and emptied after each export. Its total
// line is of no interest here.
struct ExportFolder {
  std::filesystem::path path;
  ExportFolder() {
    std::string dir = (std::filesystem::temp_directory_path() / "chiptrek-fuzz-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    path = dir;
    std::filesystem::current_path(path);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  }
  ~ExportFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Exports the current song position alone.
void export_one_pattern() {
  static ExportFolder folder;
  SidPlayer& p = fuzz_player();
  p.song_mode = false;
  export_asm(p);
  std::error_code ec;
  std::filesystem::remove_all("ctk", ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto reader = static_cast<Reader>(data[0] % READERS);
  const bool song_mode = data[0] & 0x80;
  const bool preview = data[0] & 0x40;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  LoadedProject project = default_project();
  bool accepted = false;
  switch (reader) {
    case BANK:
      accepted = read_into(text, read_json_instrument_bank, project.instruments);
      break;
    case TRACK:
      accepted = read_into(text, read_json_track, project.track);
      break;
    case PROJECT:
      accepted = read_into(text, read_json_project_data, project.data);
      break;
    case ONE_INSTRUMENT:
      accepted = read_into(text, read_json_instrument, project.instruments[0][0]);
      break;
    case ONE_OSCILLATOR:
      accepted = read_into(text, read_json_oscillator, project.instruments[0][0].oscillators[0]);
      break;
    case READERS:
      break;
  }
  if (!accepted || check_project_data(project.data, "project.json")) return 0;
  play(std::move(project), song_mode, preview);
  gui_pass();
  export_one_pattern();
  return 0;
}
