#pragma once
// The real program as a child process under the test's X server, for the
// end-to-end tests: started with SDL's disk audio driver in a working folder
// of the test's choice, its output streams in files; its window found with
// xdotool; screenshots read pixel by pixel with ImageMagick. Tests that put
// a window on the display take the "x_display" resource lock.
//
// The tests wait for what they need to see (a window, a colour, a file, a
// length of audio, an exit), never for a fixed time: on a busy machine the
// program may take many times longer, so every deadline is generous.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace program_process {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline const fs::path PROGRAM = fs::path(CHIPTREK_BINARY_DIR) / "src" / "app" / "chiptrek";

// How long any one awaited condition may take before the test fails.
inline constexpr std::chrono::milliseconds DEADLINE = 60s;

// Whether `done` holds by `timeout`. The sleep is only the period of the
// poll, not a wait for an outcome: on a busy machine `done` is seen later,
// and only the deadline decides a failure.
inline bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = DEADLINE) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);  // the poll's period only: the deadline decides
  }
  return true;
}

// The size of a file that may not exist yet (0 then).
inline uintmax_t file_bytes(const fs::path& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

inline std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

inline std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program as a child process, its output and error streams in files.
struct Program {
  pid_t pid = -1;
  fs::path dir;
  fs::path out;
  fs::path err;
  fs::path audio;
  std::optional<int> status;

  // Runs in `working_dir`; by default the source tree, where the assets
  // folder lies.
  Program(const std::vector<std::string>& args, const std::vector<std::string>& env_changes,
          bool drop_display = false, const fs::path& working_dir = CHIPTREK_SOURCE_DIR) {
    dir = fs::temp_directory_path() /
          ("chiptrek_program_test_" + std::to_string(getpid()) + "_" + std::to_string(counter()++));
    fs::create_directories(dir);
    out = dir / "stdout.txt";
    err = dir / "stderr.txt";
    audio = dir / "audio.raw";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("SDL_", 0) == 0 || entry.rfind("ASAN_OPTIONS=", 0) == 0) continue;
      if (drop_display && entry.rfind("DISPLAY=", 0) == 0) continue;
      env.push_back(entry);
    }
    // Mesa and D-Bus keep memory to the end of the process, which a leak
    // check would report; leaks are checked where the GUI runs headless.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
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
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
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
  std::optional<int> wait(std::chrono::milliseconds timeout = DEADLINE) {
    eventually(
        [&] {
          int s = 0;
          if (!status && waitpid(pid, &s, WNOHANG) == pid) {
            status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
          }
          return status.has_value();
        },
        timeout);
    return status;
  }

  // The X window of this program, once it is mapped; none if it has not
  // been mapped by `timeout` or the program ended.
  std::string window(std::chrono::milliseconds timeout = DEADLINE) {
    std::string ids;
    eventually(
        [&] {
          ids = run_command("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                            " --name '^chiptrek$' 2>/dev/null");
          return !ids.empty() || wait(0ms);
        },
        timeout);
    if (ids.empty()) std::cerr << display_report() << '\n';
    return ids.substr(0, ids.find('\n'));
  }

  // Whether the test's X server still answers a new client, and which
  // servers' sockets there are: said when the program found no display, so
  // that such a failure tells whether the server was gone or only missed.
  static std::string display_report() {
    const char* display = std::getenv("DISPLAY");
    std::string answer = run_command("xdotool getdisplaygeometry 2>&1");
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    for (char& c : answer) c = c == '\n' ? ' ' : c;
    std::string sockets = run_command("ls -A /tmp/.X11-unix 2>&1 | tr '\\n' ' '");
    return "program_process: no window; the X server at " + std::string(display ? display : "(none)") +
           " answers a new client with \"" + answer + "\"; sockets in /tmp/.X11-unix: " + sockets;
  }

  std::string stdout_text() const { return read_text(out); }
  std::string stderr_text() const { return read_text(err); }
};

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

inline Geometry geometry(const std::string& window) {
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
inline std::vector<std::string> screen_pixels(const fs::path& shot,
                                              const std::vector<std::pair<int, int>>& points) {
  run_command("import -window root " + shot.string());
  std::vector<std::string> out;
  for (auto [x, y] : points) {
    std::string p = run_command("convert " + shot.string() + " -format '%[pixel:p{" + std::to_string(x) +
                                "," + std::to_string(y) + "}]' info:");
    out.push_back(p);
  }
  return out;
}

}  // namespace program_process
