// The real program driven from outside: a prepared project under the name
// the program starts with is loaded with LOAD, Space starts the song, and
// SDL's disk audio driver records what the program plays. The notes of the
// project's first voice must be in that recording at their pitch.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "program_process.h"
#include "project/project_files.h"
#include "project/project_json.h"
#include "sid/registers.h"
#include "sid/signal.h"

namespace {

using namespace program_process;

// The name in the program's name box at start: LOAD needs no typing.
const char* const PROJECT = "default";

// SDL's disk driver takes the format the program asks for: float, stereo.
constexpr double SAMPLE_RATE = 48000;
constexpr size_t CHANNELS = 2;

// Notes of the first voice and their pitch with the default instrument.
constexpr int8_t A4 = 57;  // 439.97 Hz
constexpr int8_t E5 = 64;  // 659.24 Hz
constexpr double A4_HZ = 7492.0 * PAL_CLOCK_HZ / 16777216;
constexpr double E5_HZ = 11226.0 * PAL_CLOCK_HZ / 16777216;

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// "ctk/<name>/" in `dir`: rows 0..31 of voice 1 play A-4, rows 32..63 E-5,
// at sixty-fourth-note rows so the whole pattern lasts 1.4 s.
void write_project(const fs::path& dir) {
  const fs::path folder = dir / "ctk" / PROJECT;
  fs::create_directories(folder);
  std::vector<InstrumentBank> banks(16);
  Track track = Track::make_default();
  for (int step = 0; step < 64; ++step) track.sequences[0][0][step] = step < 32 ? A4 : E5;
  ProjectData data{PROJECT, 16, 171.85557298285715, 4, 10, 0, 0};
  std::string text;
  write_json_instrument_bank(text, banks);
  write_text(folder / INSTRUMENTS_FILE, text);
  text.clear();
  write_json_track(text, track);
  write_text(folder / TRACK_FILE, text);
  text.clear();
  write_json_project_data(text, data);
  write_text(folder / PROJECT_FILE, text);
}

std::vector<float> first_channel(const fs::path& raw) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> all(bytes.size() / sizeof(float));
  std::memcpy(all.data(), bytes.data(), all.size() * sizeof(float));
  std::vector<float> out;
  for (size_t i = 0; i < all.size(); i += CHANNELS) out.push_back(all[i]);
  return out;
}

// 50 ms windows of a recording by what they hold: silence is not counted.
struct Windows {
  int a4 = 0, e5 = 0, other = 0;
};

Windows windows_of(const std::vector<float>& samples) {
  const size_t window = static_cast<size_t>(SAMPLE_RATE / 20);
  Windows w;
  for (size_t start = 0; start + window <= samples.size(); start += window) {
    const std::vector<double> part(samples.begin() + static_cast<long>(start),
                                   samples.begin() + static_cast<long>(start + window));
    if (ac_level_db(part) < -40) continue;  // no tone
    const double hz = measure_pitch(part, SAMPLE_RATE);
    if (std::fabs(hz - A4_HZ) < 2) {
      ++w.a4;
    } else if (std::fabs(hz - E5_HZ) < 3) {
      ++w.e5;
    } else {
      ++w.other;
    }
  }
  return w;
}

TEST(SongPlaybackProgram, LoadedNotesPlayAtTheirPitchAfterSpace) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test.sh runs one)";
  ASSERT_TRUE(fs::exists(PROGRAM)) << PROGRAM;

  // The program's working folder, gone when the test ends however it ends.
  struct Folder {
    fs::path path = fs::temp_directory_path() / ("chiptrek_song_playback_" + std::to_string(getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } folder;
  const fs::path& dir = folder.path;
  // The program finds its font through the "assets" folder beside it.
  fs::create_directory_symlink(fs::path(CHIPTREK_SOURCE_DIR) / "assets", dir / "assets");
  write_project(dir);

  // Before Space there is no tone; after it the two notes alternate every
  // 0.7 s. The program runs until both have sounded for 0.4 s.
  constexpr int ENOUGH = 8;
  Windows heard;
  {
    Program p({"--no_multisampling"}, {}, false, dir);
    const std::string window = p.window();
    ASSERT_FALSE(window.empty()) << p.stderr_text();
    const Geometry g = geometry(window);
    // Window coordinates: the canvas's inner area starts at 30, 30.
    auto at = [&](int x, int y) {
      return " mousemove --sync " + std::to_string(g.x + x) + " " + std::to_string(g.y + y);
    };
    // The window is mapped before the GUI's first pass; input only reaches
    // widgets that a pass has set. LOAD's colour tells they are there.
    ASSERT_TRUE(eventually([&] {
      return p.wait(0ms) || screen_pixels(dir / "shot.png", {{g.x + 294, g.y + 40}})[0] == "srgb(52,101,164)";
    })) << p.stderr_text();

    // LOAD (254..334), then Space: even in one pass the load comes first,
    // as the keys are handled after every widget.
    const std::string xdotool = "xdotool windowfocus --sync " + window;
    run_command(xdotool + at(320, 40) + " click 1 key space");
    EXPECT_TRUE(eventually([&] {
      heard = windows_of(first_channel(p.audio));
      return p.wait(0ms) || (heard.a4 >= ENOUGH && heard.e5 >= ENOUGH);
    })) << heard.a4 << " windows of A-4, " << heard.e5 << " of E-5";
    run_command(xdotool + " key Escape");
    ASSERT_EQ(p.wait(), 0) << p.stderr_text();
    heard = windows_of(first_channel(p.audio));
  }
  EXPECT_GE(heard.a4, ENOUGH);
  EXPECT_GE(heard.e5, ENOUGH);
  // Only the windows in which one note gives way to the other hold neither.
  EXPECT_LE(heard.other, 6) << heard.a4 << " windows of A-4, " << heard.e5 << " of E-5";
}

}  // namespace
