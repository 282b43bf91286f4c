// The real program driven from outside: a prepared project is loaded through
// the name box and LOAD, Space starts the song, and SDL's disk audio driver
// records what the program plays. The notes of the project's first voice
// must be in that recording at their pitch.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "project/project_files.h"
#include "project/project_json.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path PROGRAM = fs::path(CHIPTREK_BINARY_DIR) / "src" / "app" / "chiptrek";
const char* const PROJECT = "songtest";

// SDL's disk driver takes the format the program asks for: float, stereo.
constexpr double SAMPLE_RATE = 48000;
constexpr size_t CHANNELS = 2;

// Notes of the first voice and their pitch with the default instrument.
constexpr int8_t A4 = 57;  // 439.97 Hz
constexpr int8_t E5 = 64;  // 659.24 Hz
constexpr double A4_HZ = 7492 * 985248.0 / 16777216;
constexpr double E5_HZ = 11226 * 985248.0 / 16777216;

std::string shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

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

// The program, started in `dir`, its audio going to a raw file there.
struct Program {
  pid_t pid = -1;
  std::optional<int> status;
  fs::path err;

  explicit Program(const fs::path& dir) : err(dir / "stderr.txt") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "SDL_", 4) != 0) env.emplace_back(*e);
    }
    env.push_back("SDL_AUDIODRIVER=disk");
    env.push_back("SDL_DISKAUDIOFILE=" + (dir / "audio.raw").string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = PROGRAM.string();
    std::string option = "--no_multisampling";
    char* argv[] = {program.data(), option.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (!status && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  std::optional<int> wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    int s = 0;
    while (!status) {
      if (waitpid(pid, &s, WNOHANG) == pid) {
        status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
      } else if (std::chrono::steady_clock::now() > end) {
        break;
      } else {
        std::this_thread::sleep_for(20ms);
      }
    }
    return status;
  }

  // The window's id and its top-left corner on the screen.
  std::optional<std::array<std::string, 3>> window(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end && !wait(0ms)) {
      std::istringstream ids(shell("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                                   " --name '^chiptrek$' 2>/dev/null"));
      std::string id;
      if (std::getline(ids, id) && !id.empty()) {
        std::string x = "0", y = "0";
        std::istringstream geometry(shell("xdotool getwindowgeometry --shell " + id));
        for (std::string line; std::getline(geometry, line);) {
          if (line.rfind("X=", 0) == 0) x = line.substr(2);
          if (line.rfind("Y=", 0) == 0) y = line.substr(2);
        }
        return std::array<std::string, 3>{id, x, y};
      }
      std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
  }

  // Whether the window shows the colour "srgb(r,g,b)" at (x, y) of its own
  // coordinates within `timeout`: the GUI has run its passes and drawn.
  bool shows(const std::string& window, int x, int y, const std::string& colour, const fs::path& shot,
             std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end && !wait(0ms)) {
      shell("import -window " + window + " " + shot.string());
      const std::string pixel = shell("convert " + shot.string() + " -format '%[pixel:p{" +
                                      std::to_string(x) + "," + std::to_string(y) + "}]' info:");
      if (pixel == colour) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  std::string error_text() const {
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

std::vector<float> first_channel(const fs::path& raw) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> all(bytes.size() / sizeof(float));
  std::memcpy(all.data(), bytes.data(), all.size() * sizeof(float));
  std::vector<float> out;
  for (size_t i = 0; i < all.size(); i += CHANNELS) out.push_back(all[i]);
  return out;
}

// The pitch of a window from its rising zero crossings around its mean;
// none for a window without a tone.
std::optional<double> pitch(const float* s, size_t n) {
  double mean = 0;
  for (size_t i = 0; i < n; ++i) mean += s[i];
  mean /= static_cast<double>(n);
  double power = 0;
  for (size_t i = 0; i < n; ++i) power += (s[i] - mean) * (s[i] - mean);
  if (power / static_cast<double>(n) < 1e-4) return std::nullopt;
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < n; ++i) {
    const double a = s[i - 1] - mean, b = s[i] - mean;
    if (a < 0 && b >= 0) {
      const double at = static_cast<double>(i - 1) + a / (a - b);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 3) return std::nullopt;
  return (crossings - 1) * SAMPLE_RATE / (last - first);
}

TEST(SongPlaybackProgram, LoadedNotesPlayAtTheirPitchAfterSpace) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (scripts/test.sh runs one)";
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

  {
    Program p(dir);
    const auto window = p.window(30s);
    ASSERT_TRUE(window) << p.error_text();
    const auto& [id, wx, wy] = *window;
    // The window is mapped before the GUI's first pass; input only reaches
    // widgets that a pass has set. LOAD's colour tells they are there.
    ASSERT_TRUE(p.shows(id, 294, 40, "srgb(52,101,164)", dir / "shot.png", 30s)) << p.error_text();
    // Window coordinates: the canvas's inner area starts at 30, 30.
    auto at = [&](int x, int y) {
      return "mousemove --sync " + std::to_string(std::stoi(wx) + x) + " " +
             std::to_string(std::stoi(wy) + y);
    };
    const std::string xdotool = "xdotool windowfocus --sync " + id + " ";
    // The name box (10..190 from the inner left edge, on the bar's top row):
    // select its text, type the project's name over it; then LOAD (254..334).
    // Keys are held for a while: the text box misses a key that goes up
    // within the pass it went down in.
    shell(xdotool + at(130, 40) +
          " click 1 sleep 0.3 keydown ctrl+a sleep 0.15 keyup ctrl+a keydown BackSpace sleep 0.15 keyup "
          "BackSpace"
          " type --delay 40 " +
          PROJECT);
    shell(xdotool + " sleep 0.3 " + at(320, 40) + " click 1 sleep 0.3");
    // A click on the bare margin leaves the name box, then Space plays.
    shell(xdotool + at(10, 10) + " click 1 sleep 0.3 key space");
    std::this_thread::sleep_for(2500ms);
    shell(xdotool + "key Escape");
    ASSERT_EQ(p.wait(20s), 0) << p.error_text();
  }

  const std::vector<float> samples = first_channel(dir / "audio.raw");
  ASSERT_GT(samples.size(), SAMPLE_RATE * 2);

  // 50 ms windows: before Space there is no tone; after it the two notes
  // alternate every 0.7 s.
  const size_t window = static_cast<size_t>(SAMPLE_RATE / 20);
  int a4 = 0, e5 = 0, other = 0;
  for (size_t start = 0; start + window <= samples.size(); start += window) {
    const std::optional<double> hz = pitch(samples.data() + start, window);
    if (!hz) continue;
    if (std::fabs(*hz - A4_HZ) < 2) {
      ++a4;
    } else if (std::fabs(*hz - E5_HZ) < 3) {
      ++e5;
    } else {
      ++other;
    }
  }
  EXPECT_GE(a4, 8);
  EXPECT_GE(e5, 8);
  // Only the windows in which one note gives way to the other hold neither.
  EXPECT_LE(other, 6) << a4 << " windows of A-4, " << e5 << " of E-5";
}

}  // namespace
