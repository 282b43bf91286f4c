// Windows: two programs save and load one project under the names "p" and
// "P", which Windows takes for one folder. Each saves its own version of the
// project and loads it back, again and again for a few seconds, while the
// other does the same: every save succeeds and every load finds one whole
// version, this program's or the other's, never files of both. That holds
// only while both take one lock, whatever the case of the name.
//
// The second program is this one, started again with SECOND_PROGRAM on its
// command line: it runs the same test in the first one's folder, as the
// other writer, and leaves its figures in a file there.

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "engine/sid_player.h"
#include "player_and_file_support.h"
#include "project/project_files.h"
#include "temp_working_folder.h"

namespace {

using namespace std::chrono_literals;
using project_test::make_player;

constexpr std::wstring_view SECOND_PROGRAM = L"--second-program";
const char* const SECOND_READY = "second.ready";
const char* const SECOND_REPORT = "second.report";
const char* const SECOND_OUTPUT = "second.out";

// How long each program saves and loads, once both run.
constexpr auto RUN_TIME = 10s;

// Long enough for Wine to start a program on a loaded machine, and to end
// one that runs RUN_TIME.
constexpr auto START_AND_END_WAIT = 60s;

bool is_second_program() {
  return std::wstring_view(GetCommandLineW()).find(SECOND_PROGRAM) != std::wstring_view::npos;
}

const std::array<std::string, 2> NAMES = {"p", "P"};

// Version v of the project, saved under NAMES[v]: its number is in each of
// the three files. Small, so that the few seconds hold many saves.
std::unique_ptr<SidPlayer> version(int v) {
  auto p = make_player();
  p->name = NAMES[v];        // project.json
  p->bpm = 100.0 * (v + 1);  // project.json
  p->instruments.resize(1);
  p->instruments[0][0].attack = uint8_t(v + 1);  // instruments.json
  p->track = Track{};
  p->track.patterns.assign(1, SongPosition{});
  p->track.patch_patterns.assign(1, SongPosition{});
  p->track.sequences = {{Sequence{int8_t(v + 1)}}};  // track.json
  p->track.patches = {{Sequence{0}}};
  p->recompute_timing();
  return p;
}

// The version a loaded project is wholly, or -1 for a mix.
int version_of(const SidPlayer& p) {
  for (int v = 0; v < 2; ++v) {
    const bool settings = p.name == NAMES[v] && p.bpm == 100.0 * (v + 1);
    const bool instruments = p.instruments.size() == 1 && p.instruments[0][0].attack == v + 1;
    const bool song = p.track.sequences.size() == 1 && p.track.sequences[0].size() == 1 &&
                      p.track.sequences[0][0] == Sequence{int8_t(v + 1)};
    if (settings && instruments && song) return v;
  }
  return -1;
}

// What one program did and met.
struct Figures {
  int saves = 0;
  int failed_saves = 0;
  int loads = 0;
  int mixed = 0;       // files of both versions
  int unloadable = 0;  // the load failed
  int missing = 0;     // no project found
  int others = 0;      // whole, the other program's version
  std::string first_problem;

  bool clean() const { return failed_saves == 0 && mixed == 0 && unloadable == 0 && missing == 0; }
  void note(const std::string& problem) {
    if (first_problem.empty()) first_problem = problem;
  }
  std::string text() const {
    std::ostringstream out;
    out << saves << " saves (" << failed_saves << " failed), " << loads << " loads (" << mixed << " mixed, "
        << unloadable << " unloadable, " << missing << " missing, " << others << " of the other program)";
    if (!first_problem.empty()) out << "; first problem: " << first_problem;
    return out.str();
  }
  // One line of numbers, then the first problem.
  void write(std::ostream& out) const {
    out << saves << ' ' << failed_saves << ' ' << loads << ' ' << mixed << ' ' << unloadable << ' ' << missing
        << ' ' << others << '\n'
        << first_problem << '\n';
  }
  static bool read(std::istream& in, Figures& f) {
    if (!(in >> f.saves >> f.failed_saves >> f.loads >> f.mixed >> f.unloadable >> f.missing >> f.others)) {
      return false;
    }
    in.ignore(1);
    std::getline(in, f.first_problem);
    return true;
  }
};

// Saves version `v` and loads it back, again and again for RUN_TIME.
Figures save_and_load(int v) {
  const auto mine = version(v);
  auto loaded = make_player();
  Figures f;
  const auto end = std::chrono::steady_clock::now() + RUN_TIME;
  while (std::chrono::steady_clock::now() < end) {
    ++f.saves;
    if (const auto error = save_project(*mine)) {
      ++f.failed_saves;
      f.note("save: " + *error);
    }
    loaded->name = NAMES[v];
    const auto result = load_project(*loaded);
    ++f.loads;
    if (const ErrorText* error = std::get_if<ErrorText>(&result)) {
      ++f.unloadable;
      f.note("load: " + *error);
    } else if (std::get<LoadFound>(result) == LoadFound::Nothing) {
      ++f.missing;
      f.note("load: no project");
    } else if (const int found = version_of(*loaded); found < 0) {
      ++f.mixed;
      f.note("load: files of both versions");
    } else if (found != v) {
      ++f.others;
    }
  }
  return f;
}

std::string text_of_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The second program: this executable again, in this folder, its output in
// SECOND_OUTPUT. Gives its process, or nothing.
HANDLE start_second_program() {
  std::wstring exe(MAX_PATH, L'\0');
  exe.resize(GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size())));
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  std::wstring line = L"\"" + exe + L"\" --gtest_filter=" + std::wstring(filter.begin(), filter.end()) +
                      L" " + std::wstring(SECOND_PROGRAM);
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE output = CreateFileA(SECOND_OUTPUT, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return nullptr;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &process);
  CloseHandle(output);
  if (!started) return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

TEST(TwoProgramsOfOneFoldedName, SavesAndLoadsNeverMix) {
  if (is_second_program()) {
    // The other writer, in the first one's folder.
    std::ofstream(SECOND_READY) << "ready";
    const Figures f = save_and_load(1);
    std::ofstream report(SECOND_REPORT);
    f.write(report);
    EXPECT_TRUE(f.clean()) << f.text();
    return;
  }

  TempWorkingFolder folder;
  std::filesystem::create_directory("ctk");
  HANDLE second = start_second_program();
  ASSERT_NE(second, nullptr) << "cannot start the second program: error " << GetLastError();
  // Both run their loops at once: this one starts when the second is ready.
  const auto start_deadline = std::chrono::steady_clock::now() + START_AND_END_WAIT;
  while (!std::filesystem::exists(SECOND_READY) && std::chrono::steady_clock::now() < start_deadline &&
         WaitForSingleObject(second, 10) == WAIT_TIMEOUT) {
  }
  if (!std::filesystem::exists(SECOND_READY)) {
    TerminateProcess(second, 1);
    WaitForSingleObject(second, INFINITE);
    CloseHandle(second);
    FAIL() << "the second program did not start its loop:\n" << text_of_file(SECOND_OUTPUT);
  }

  const Figures mine = save_and_load(0);
  const DWORD waited =
      WaitForSingleObject(second, static_cast<DWORD>(std::chrono::milliseconds(START_AND_END_WAIT).count()));
  if (waited != WAIT_OBJECT_0) TerminateProcess(second, 1);
  WaitForSingleObject(second, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(second, &status);
  CloseHandle(second);
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "the second program did not end:\n" << text_of_file(SECOND_OUTPUT);

  Figures theirs;
  std::ifstream report(SECOND_REPORT);
  ASSERT_TRUE(Figures::read(report, theirs)) << "no figures from the second program:\n"
                                             << text_of_file(SECOND_OUTPUT);
  std::cout << "\"p\": " << mine.text() << "\n\"P\": " << theirs.text() << "\n";
  EXPECT_TRUE(mine.clean()) << "\"p\": " << mine.text();
  EXPECT_TRUE(theirs.clean()) << "\"P\": " << theirs.text();
  EXPECT_EQ(status, 0u) << text_of_file(SECOND_OUTPUT);
  // They did share one folder, and took turns in it.
  EXPECT_GT(mine.others + theirs.others, 0);
}

}  // namespace
