// Arbitrary bytes as project files (the input's layout: project_files_input.h).
// A text that is accepted, and passes the load's checks, is loaded into a
// player, saved and loaded back, which must give the same project; then the
// player plays a few ticks, shows itself in one GUI pass and exports one song
// position. At exit it prints how many inputs each reader accepted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/assets.h"
#include "app/headless_gui.h"
#include "engine/sid_player.h"
#include "project/export_asm.h"
#include "project/project_files.h"
#include "project_files_input.h"

namespace {

// One player for every input: building one costs more than the reading. Each
// input starts it from the same state (see restart()).
SidPlayer& fuzz_player() {
  // A short block: a few ticks per render.
  static SidPlayer* player =
      new SidPlayer(AudioDevice{}, AudioFormat{44100, 1, SampleFormat::F32}, 1, 0, true, 0.002);
  return *player;
}

// The fresh player's project: every input is read over it.
const LoadedProject& default_project() {
  static const LoadedProject project = project_of(fuzz_player());
  return project;
}

// Inputs accepted (and so played) per reader, printed at exit.
struct AcceptedCounts {
  std::array<uint64_t, FUZZ_READERS> counts{};
  ~AcceptedCounts() {
    std::fprintf(stderr, "accepted and played:");
    for (size_t r = 0; r < FUZZ_READERS; ++r) {
      std::fprintf(stderr, " %s %llu%s", FUZZ_READER_NAMES[r].data(), static_cast<unsigned long long>(counts[r]),
                   r + 1 < FUZZ_READERS ? "," : "\n");
    }
  }
};
AcceptedCounts accepted;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

// Files are written under "./ctk" of a private working folder, made on first
// use and removed at exit; the export's total line is of no interest here.
struct WorkFolder {
  std::filesystem::path path;
  WorkFolder() {
    std::string dir = (std::filesystem::temp_directory_path() / "chiptrek-fuzz-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    path = dir;
    std::filesystem::current_path(path);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  }
  ~WorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void empty_ctk() {
  static WorkFolder folder;
  std::error_code ec;
  std::filesystem::remove_all("ctk", ec);
}

// The save writes what the load reads back: the same project, to the bit
// (this also runs the writers' fixed-size number buffers over every value).
void save_and_load_back(SidPlayer& p) {
  empty_ctk();
  std::filesystem::create_directory("ctk");
  const LoadedProject saved = project_of(p);
  if (auto error = save_project(p)) fail("save failed", *error);
  LoadedProject other = default_project();
  other.data.name = saved.data.name;
  apply_loaded_project(p, std::move(other));
  const auto loaded = load_project(p);
  if (auto* error = std::get_if<ErrorText>(&loaded)) fail("load of the saved project failed", *error);
  if (std::get<LoadFound>(loaded) != LoadFound::Project) fail("the saved project was not found", saved.data.name);
  if (!same_project(project_of(p), saved)) fail("loaded back differently", saved.data.name);
  empty_ctk();
}

// The play state every input starts from; the instruments keep the state
// their file brings.
void restart(SidPlayer& p) {
  p.reset();
  p.current_pattern = 0;
  p.current_patch = {};
  p.tick = 0;
}

void play(SidPlayer& p, bool song_mode, bool preview) {
  p.playing = true;
  p.song_mode = song_mode;
  for (int block = 0; block < 4; ++block) p.render_block();
  if (preview) p.render_preview();
}

// One pass of the whole GUI, without a window, over the loaded project: every
// widget shows what the files brought. The GUI state lives on from input to
// input, as it does in the program.
void gui_pass(SidPlayer& p) {
  static HeadlessGui* gui =
      new HeadlessGui(std::filesystem::path(CHIPTREK_SOURCE_DIR) / ASSETS_FOLDER / FONT_FILE);
  gui->pass(p);
}

// Exports the current song position alone.
void export_one_pattern(SidPlayer& p) {
  p.song_mode = false;
  export_asm(p);
  empty_ctk();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<FuzzInput> input = decode_fuzz_input(data, size);
  if (!input) return 0;
  std::optional<LoadedProject> project = read_fuzz_input(*input, default_project());
  if (!project) return 0;
  ++accepted.counts[static_cast<size_t>(input->reader)];

  SidPlayer& p = fuzz_player();
  restart(p);
  apply_loaded_project(p, std::move(*project));
  save_and_load_back(p);
  play(p, input->song_mode, input->preview);
  gui_pass(p);
  export_one_pattern(p);
  return 0;
}
