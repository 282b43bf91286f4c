// The real program under the test's X server: its window, its canvas colour
// on screen, the idle chip's audio through SDL's disk driver, and the ways
// out (Escape from outside, a close request, a signal), each with status 0.
// Start-up refusals end it with a message and a non-zero status.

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
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path PROGRAM = fs::path(CHIPTREK_BINARY_DIR) / "src" / "app" / "chiptrek";
const fs::path CLOSE_WINDOW = fs::path(CHIPTREK_BINARY_DIR) / "tests" / "app" / "chiptrek_close_window";

std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program as a child process, its error stream in a file.
struct Program {
  pid_t pid = -1;
  fs::path dir;
  fs::path err;
  fs::path audio;
  std::optional<int> status;

  Program(const std::vector<std::string>& args, const std::vector<std::string>& env_changes,
          bool drop_display = false) {
    dir = fs::temp_directory_path() / ("chiptrek_program_test_" + std::to_string(getpid()) + "_" +
                                       std::to_string(counter()++));
    fs::create_directories(dir);
    err = dir / "stderr.txt";
    audio = dir / "audio.raw";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("SDL_", 0) == 0) continue;
      if (drop_display && entry.rfind("DISPLAY=", 0) == 0) continue;
      env.push_back(entry);
    }
    env.push_back("SDL_AUDIODRIVER=disk");
    env.push_back("SDL_DISKAUDIOFILE=" + audio.string());
    for (const std::string& e : env_changes) env.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_strings{PROGRAM.string()};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The assets folder lies in the source tree.
    posix_spawn_file_actions_addchdir_np(&actions, CHIPTREK_SOURCE_DIR);
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  ~Program() {
    if (!status && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static int& counter() {
    static int n = 0;
    return n;
  }

  // The exit status, or none if it is still running after `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!status) {
      int s = 0;
      if (waitpid(pid, &s, WNOHANG) == pid) {
        status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        break;
      }
      if (std::chrono::steady_clock::now() > end) break;
      std::this_thread::sleep_for(20ms);
    }
    return status;
  }

  // The X window of this program, once it is mapped.
  std::string window(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end && !wait(0ms)) {
      const std::string ids =
          run_command("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^chiptrek$' 2>/dev/null");
      if (!ids.empty()) return ids.substr(0, ids.find('\n'));
      std::this_thread::sleep_for(100ms);
    }
    return {};
  }

  std::string stderr_text() const { return read_text(err); }
};

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

Geometry geometry(const std::string& window) {
  Geometry g;
  const std::string out = run_command("xdotool getwindowgeometry --shell " + window);
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.w = value;
    if (key == "HEIGHT") g.h = value;
  }
  return g;
}

// Screen pixels of a screenshot of the whole screen, as "srgb(r,g,b)".
std::vector<std::string> screen_pixels(const fs::path& shot, const std::vector<std::pair<int, int>>& points) {
  run_command("import -window root " + shot.string());
  std::vector<std::string> out;
  for (auto [x, y] : points) {
    std::string p = run_command("convert " + shot.string() + " -format '%[pixel:p{" + std::to_string(x) + "," +
                                std::to_string(y) + "}]' info:");
    out.push_back(p);
  }
  return out;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (scripts/test.sh runs one)";
    ASSERT_TRUE(fs::exists(PROGRAM)) << PROGRAM;
  }
};

TEST_F(ProgramTest, ShowsItsWindowPlaysTheIdleChipAndEndsOnEscape) {
  Program p({"--no_multisampling"}, {});
  const std::string window = p.window(30s);
  ASSERT_FALSE(window.empty()) << p.stderr_text();
  const Geometry g = geometry(window);
  EXPECT_EQ(g.w, 1632);
  EXPECT_EQ(g.h, 837);

  // The canvas margins, where no widget lies, in the background colour.
  const std::vector<std::pair<int, int>> points = {
      {g.x + 5, g.y + 5}, {g.x + 1600, g.y + 5}, {g.x + 5, g.y + 830}, {g.x + 1620, g.y + 830}};
  std::vector<std::string> pixels;
  for (int attempt = 0; attempt < 50; ++attempt) {
    pixels = screen_pixels(p.dir / "shot.png", points);
    if (pixels == std::vector<std::string>(points.size(), "srgb(46,52,54)")) break;
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_EQ(pixels, std::vector<std::string>(points.size(), "srgb(46,52,54)"));

  // SDL's disk driver writes the output in real time: the idle chip's quiet
  // float samples.
  std::this_thread::sleep_for(500ms);
  std::error_code ec;
  for (int attempt = 0; attempt < 50 && fs::file_size(p.audio, ec) < 48000; ++attempt) {
    std::this_thread::sleep_for(100ms);
  }
  std::ifstream in(p.audio, std::ios::binary);
  std::vector<float> samples(12000);
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
  ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(samples.size() * sizeof(float))) << p.stderr_text();
  for (float s : samples) {
    ASSERT_TRUE(std::isfinite(s));
    ASSERT_LE(std::fabs(s), 1.0f);
  }

  run_command("xdotool windowfocus --sync " + window + " key Escape");
  EXPECT_EQ(p.wait(20s), 0) << p.stderr_text();
}

TEST_F(ProgramTest, EndsOnACloseRequest) {
  Program p({"--no_multisampling"}, {});
  const std::string window = p.window(30s);
  ASSERT_FALSE(window.empty()) << p.stderr_text();
  run_command(CLOSE_WINDOW.string() + " " + window);
  EXPECT_EQ(p.wait(20s), 0) << p.stderr_text();
}

TEST_F(ProgramTest, EndsOnTerminationSignal) {
  // SDL turns SIGTERM into a quit request, handled like a closed window.
  Program p({"--no_multisampling"}, {});
  ASSERT_FALSE(p.window(30s).empty()) << p.stderr_text();
  kill(p.pid, SIGTERM);
  EXPECT_EQ(p.wait(20s), 0) << p.stderr_text();
}

TEST_F(ProgramTest, StartUpRefusals) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    bool drop_display;
    const char* message;
  };
  const Case cases[] = {
      {{"-m", "3"}, {}, false, "not a power of two"},
      {{"-s", "256"}, {}, false, "Could not convert: --sidmodel = 256"},
      {{}, {}, true, "no display found"},
  };
  for (const Case& c : cases) {
    Program p(c.args, c.env, c.drop_display);
    const std::optional<int> status = p.wait(20s);
    ASSERT_TRUE(status) << c.message;
    EXPECT_NE(*status, 0) << c.message;
    EXPECT_NE(p.stderr_text().find(c.message), std::string::npos) << p.stderr_text();
  }
}

TEST_F(ProgramTest, RunsWithoutADisplayWhenAskedTo) {
  // A video driver chosen on purpose is respected: the program runs unseen.
  Program p({"--no_multisampling"}, {"SDL_VIDEODRIVER=offscreen"}, true);
  EXPECT_FALSE(p.wait(1500ms)) << p.stderr_text();
  kill(p.pid, SIGTERM);
  EXPECT_EQ(p.wait(20s), 0) << p.stderr_text();
}

}  // namespace
