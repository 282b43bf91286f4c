// The project folder against what only POSIX systems make easy to set up:
// FIFOs and devices where a project file belongs, saves that fail on a file
// size limit, and saving processes killed at random moments.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files/child_process.h"
#include "platform/files/without_permission_override.h"
#include "project/project_name.h"
#include "project_files_support.h"

// How the tests name a way of swapping, in test names and in gtest's output
// (which would show its bytes otherwise). PrintTo is found beside SwapBy.
static const char* name_of(SwapBy by) { return by == SwapBy::Renames ? "Renames" : "Exchange"; }
void PrintTo(SwapBy by, std::ostream* os) { *os << name_of(by); }

namespace {

using namespace project_files_test;
using namespace std::chrono_literals;

// Anything but a regular file where a project file belongs is refused at
// once, with the file named: the load never waits for a FIFO's writer.
TEST_F(ProjectFiles, NonRegularFilesAreRefusedAtOnce) {
  const struct {
    const char* file;
    const char* kind;
    std::string error;
  } cases[] = {
      {"instruments.json", "fifo", "cannot read \"./ctk/p/instruments.json\": not a regular file"},
      {"track.json", "fifo", "cannot read \"./ctk/p/track.json\": not a regular file"},
      {"project.json", "device", "cannot read \"./ctk/p/project.json\": not a regular file"},
      {"instruments.json", "directory", "cannot read \"./ctk/p/instruments.json\": Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.kind);
    fs::remove_all("ctk/p");
    auto p = make_player();
    p->name = "p";
    ASSERT_EQ(save_project(*p), std::nullopt);
    const std::string path = std::string("ctk/p/") + c.file;
    fs::remove(path);
    const std::string kind = c.kind;
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "device") {
      fs::create_symlink("/dev/zero", path);
    } else {
      fs::create_directory(path);
    }

    const ProjectState before = state_of(*p);
    auto loading = std::async(std::launch::async, [&] { return load_error(*p); });
    // Far beyond an open that does not wait, even under a sanitizer on a
    // loaded machine; a load that waits for a writer never ends.
    if (loading.wait_for(30s) != std::future_status::ready) {
      // A writer that comes and goes gives a waiting reader the end of the
      // file, so the load can return and the test can end.
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      ADD_FAILURE() << "the load was still waiting after 30 s";
    }
    EXPECT_EQ(loading.get(), c.error);
    EXPECT_TRUE(state_of(*p) == before);
  }
}

// A link at the project folder that leads nowhere holds no project.
TEST_F(ProjectFiles, ALinkToNothingHoldsNoProject) {
  fs::create_directory_symlink("gone", "ctk/p");
  expect_no_project("p");
}

// A project folder that is a link to a folder elsewhere is saved and loaded
// through the link, which stays a link.
TEST_F(ProjectFiles, ALinkToAFolderIsSavedThrough) {
  fs::create_directory("elsewhere");
  fs::create_directory_symlink("../elsewhere", "ctk/p");
  auto saved = make_player();
  saved->name = "p";
  saved->bpm = 123.5;
  saved->recompute_timing();
  saved->instruments[0][0].attack = 7;
  for (int save = 0; save < 2; ++save) ASSERT_EQ(save_project(*saved), std::nullopt);

  EXPECT_TRUE(fs::is_symlink("ctk/p"));
  EXPECT_EQ(entries_of("ctk"), std::vector<std::string>{"p"});
  EXPECT_EQ(entries_of("elsewhere"),
            (std::vector<std::string>{"instruments.json", "project.json", "track.json"}));
  auto loaded = make_player();
  loaded->name = "p";
  ASSERT_EQ(load_project(*loaded), LOADED);
  EXPECT_TRUE(state_of(*loaded) == state_of(*saved));
}

// At a project file's name, a save takes a regular file or a link to one;
// anything else stops it before it writes anything, named in the message.
TEST_F(ProjectFiles, OnlyAFileOrALinkToOneMayStandAtAProjectFilesName) {
  const std::string refused = "cannot replace \"./ctk/p/track.json\": ";
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    std::optional<std::string> error;
  } cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       refused + "not a regular file"},
      {"a link to a folder",
       [](const std::string& path) { fs::create_directory_symlink("../../elsewhere", path); },
       refused + std::make_error_code(std::errc::is_a_directory).message()},
      {"a link that leads nowhere", [](const std::string& path) { fs::create_symlink("gone.json", path); },
       refused + "not a regular file"},
      {"a link to a file",
       [](const std::string& path) {
         fs::copy_file(path, "elsewhere/track.json");
         fs::remove(path);
         fs::create_symlink("../../elsewhere/track.json", path);
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("ctk/p");
    fs::remove_all("elsewhere");
    fs::create_directory("elsewhere");
    auto p = make_player();
    p->name = "p";
    ASSERT_EQ(save_project(*p), std::nullopt);
    const std::string path = "ctk/p/track.json";
    if (c.error) fs::remove(path);
    c.make(path);
    const auto before = tree_of("ctk");

    p->bpm = 99;
    p->recompute_timing();
    p->track.sequences[0][0][0] = 5;
    EXPECT_EQ(save_project(*p), c.error);
    if (c.error) {
      EXPECT_TRUE(tree_of("ctk") == before);
      continue;
    }
    auto loaded = make_player();
    loaded->name = "p";
    ASSERT_EQ(load_project(*loaded), LOADED);
    EXPECT_TRUE(state_of(*loaded) == state_of(*p));
  }
}

// Runs `work` in a child process, under a limit of `max_file_bytes` for any
// file it writes (a write beyond fails with "File too large"); gives the text
// the child returned.
std::string in_child_with_file_limit(rlim_t max_file_bytes, const std::function<std::string()>& work) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{max_file_bytes, max_file_bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string text = work();
    const ssize_t written = ::write(pipe_ends[1], text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return text;
}

// A save whose last file cannot be written leaves the old project whole, and
// a first save that fails leaves no folder; neither leaves anything beside.
TEST_F(ProjectFiles, AFailedSaveLeavesTheOldProjectOrNone) {
  // Small first files and a large last one: the limit lets the first two be
  // written and stops the third.
  auto p = make_player();
  p->name = std::string(MAX_PROJECT_NAME_BYTES, 'p');
  p->instruments.clear();
  p->track = Track{};
  const std::string folder = "ctk/" + p->name;
  const auto save_failing_at_the_third_file = [&] {
    return in_child_with_file_limit(300, [&] {
      const auto error = save_project(*p);
      return error ? *error : "saved";
    });
  };
  const std::string expected_error =
      "cannot write \"./" + folder + "/project.json\": " + std::generic_category().message(EFBIG);

  EXPECT_EQ(save_failing_at_the_third_file(), expected_error);
  EXPECT_TRUE(fs::is_empty("ctk"));

  auto old_project = make_player();
  old_project->name = p->name;
  ASSERT_EQ(save_project(*old_project), std::nullopt);
  const std::string files[] = {"instruments.json", "track.json", "project.json"};
  std::vector<std::string> old_texts;
  for (const std::string& file : files) old_texts.push_back(read_file(folder + "/" + file));
  EXPECT_EQ(save_failing_at_the_third_file(), expected_error);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(read_file(folder + "/" + files[i]), old_texts[i]) << files[i];
  EXPECT_EQ(entries_of("ctk"), std::vector<std::string>{p->name});
}

// The empty name's files are replaced one by one in "./ctk" itself: a failed
// write names the project file, not the temporary one, and leaves nothing.
TEST_F(ProjectFiles, AFailedSaveOfTheEmptyNameNamesTheProjectFile) {
  auto p = make_player();
  p->name = "";
  const std::string error = in_child_with_file_limit(1, [&] {
    const auto failed = save_project(*p);
    return failed ? *failed : "saved";
  });
  EXPECT_EQ(error, "cannot write \"./ctk/instruments.json\": " + std::generic_category().message(EFBIG));
  EXPECT_TRUE(fs::is_empty("ctk"));
}

// Where "./ctk" takes no new file (a read-only folder), there is no lock
// file to be had, and no other program can save there either: the load
// goes on without the lock and reads the project, and the save meets the
// fault itself and names it.
TEST_F(ProjectFiles, AFolderThatTakesNoNewFileStillLoads) {
  auto saved = make_player();
  saved->name = "p";
  saved->bpm = 99;
  saved->instruments[1][2].attack = 9;
  saved->recompute_timing();
  ASSERT_EQ(save_project(*saved), std::nullopt);
  fs::permissions("ctk", fs::perms::owner_read | fs::perms::owner_exec);
  const auto before = tree_of("ctk");
  {
    const WithoutPermissionOverride as_any_user;
    ASSERT_TRUE(as_any_user.in_effect());
    auto loaded = make_player();
    loaded->name = "p";
    EXPECT_EQ(load_project(*loaded), LOADED);
    EXPECT_TRUE(state_of(*loaded) == state_of(*saved));
    EXPECT_EQ(save_project(*loaded), "cannot create \"./ctk/p\": Permission denied");
  }
  fs::permissions("ctk", fs::perms::owner_all);
  EXPECT_TRUE(tree_of("ctk") == before);
}

// Two versions of the project "p" that differ in each of its three files.
struct TwoVersions {
  std::unique_ptr<SidPlayer> players[2];

  TwoVersions() {
    for (int v = 0; v < 2; ++v) {
      players[v] = make_player();
      players[v]->name = "p";
      players[v]->bpm = 100.0 * (v + 1);                      // project.json
      players[v]->instruments[0][0].attack = uint8_t(v + 1);  // instruments.json
      players[v]->track.sequences[0][0][0] = int8_t(v + 1);   // track.json
      players[v]->recompute_timing();
    }
  }
  // The version (0 or 1, -1 for neither) of each file of a loaded project:
  // instruments, song, settings.
  std::array<int, 3> in(const SidPlayer& p) const {
    std::array<int, 3> found = {-1, -1, -1};
    for (int v = 0; v < 2; ++v) {
      const SidPlayer& saved = *players[v];
      if (p.instruments[0][0].attack == saved.instruments[0][0].attack) found[0] = v;
      if (p.track.sequences[0][0][0] == saved.track.sequences[0][0][0]) found[1] = v;
      if (p.bpm == saved.bpm) found[2] = v;
    }
    return found;
  }
  static bool whole(const std::array<int, 3>& found) {
    return found[0] >= 0 && found[0] == found[1] && found[0] == found[2];
  }
  static std::string text_of(const std::array<int, 3>& found) {
    return "files of versions " + std::to_string(found[0]) + ", " + std::to_string(found[1]) + ", " +
           std::to_string(found[2]);
  }
};

// Two programs save two versions of one project in loops while a third
// loads it: each load finds one whole version, no save fails, and when the
// savers are killed (in a save, likely) the project loads at once: their
// locks went with them.
TEST_F(ProjectFiles, TwoSaversAndALoaderNeverMix) {
  const TwoVersions versions;
  const auto& players = versions.players;
  ASSERT_EQ(save_project(*players[0]), std::nullopt);

  // Each saver tells of every save through its pipe: "." when done, or the
  // error and the end.
  int pipes[2][2];
  std::vector<std::unique_ptr<ChildProcess>> savers;
  for (int v = 0; v < 2; ++v) {
    ASSERT_EQ(::pipe(pipes[v]), 0);
    savers.push_back(std::make_unique<ChildProcess>([&, v] {
      for (;;) {
        const auto error = save_project(*players[v]);
        const std::string report = error ? "!" + *error : ".";
        if (::write(pipes[v][1], report.data(), report.size()) < 0 || error) return;
      }
    }));
    ASSERT_TRUE(savers.back()->started());
    ::close(pipes[v][1]);
  }

  // A load after each report of a save, most likely while the other saver
  // saves, until each saver has saved and the loader loaded this often.
  constexpr int SAVES = 10;
  constexpr int LOADS = 20;
  int saves[2] = {0, 0};
  int loads = 0;
  std::array<bool, 2> loaded_version = {false, false};
  std::string problem;
  auto loaded = make_player();
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (problem.empty() && (std::min(saves[0], saves[1]) < SAVES || loads < LOADS)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ends[2] = {{pipes[0][0], POLLIN, 0}, {pipes[1][0], POLLIN, 0}};
    if (left.count() <= 0 || ::poll(ends, 2, static_cast<int>(left.count())) <= 0) {
      problem = "no save done in 120 s";
      break;
    }
    for (int v = 0; v < 2; ++v) {
      if (ends[v].revents == 0) continue;
      char text[512];
      const ssize_t n = ::read(pipes[v][0], text, sizeof text);
      const std::string report(text, static_cast<size_t>(std::max<ssize_t>(n, 0)));
      if (n <= 0 || report.find('!') != std::string::npos) {
        problem = "saver " + std::to_string(v) + ": " + (n <= 0 ? "ended" : report.substr(report.find('!')));
      }
      saves[v] += static_cast<int>(std::count(report.begin(), report.end(), '.'));
    }
    loaded->name = "p";
    const auto result = load_project(*loaded);
    ++loads;
    if (const ErrorText* error = std::get_if<ErrorText>(&result)) {
      problem = "load " + std::to_string(loads) + ": " + *error;
    } else if (std::get<LoadFound>(result) != LoadFound::Project) {
      problem = "load " + std::to_string(loads) + ": no project";
    } else {
      const std::array<int, 3> found = versions.in(*loaded);
      if (!TwoVersions::whole(found)) {
        problem = "load " + std::to_string(loads) + ": " + TwoVersions::text_of(found);
      } else {
        loaded_version[found[0]] = true;
      }
    }
  }
  savers.clear();
  for (const auto& ends : pipes) ::close(ends[0]);
  EXPECT_EQ(problem, "") << "after " << saves[0] << " and " << saves[1] << " saves";
  // Both versions took turns.
  EXPECT_TRUE(loaded_version[0] && loaded_version[1]);

  loaded->name = "p";
  ASSERT_EQ(load_project(*loaded, 0ms), LOADED);
  EXPECT_TRUE(TwoVersions::whole(versions.in(*loaded))) << TwoVersions::text_of(versions.in(*loaded));
  ASSERT_EQ(save_project(*players[1], SwapBy::ExchangeWhereSupported, 0ms), std::nullopt);
  EXPECT_EQ(entries_of("ctk"), std::vector<std::string>{"p"});
}

// A saving process killed at random moments, again and again: the project
// loads every time, wholly as one save or wholly as the other. The two saves
// differ in every file. Both ways of swapping the folders are tried: the
// exchange, and the two renames of systems without it.
class KilledSave : public ProjectFiles, public ::testing::WithParamInterface<SwapBy> {};

TEST_P(KilledSave, AKilledSaveLeavesOneWholeProject) {
  const SwapBy swap = GetParam();
  const TwoVersions versions;
  const auto& players = versions.players;

  ASSERT_EQ(save_project(*players[0], swap), std::nullopt);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(save_project(*players[1], swap), std::nullopt);
  const auto one_save =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  std::mt19937 random(14);
  std::uniform_int_distribution<int64_t> kill_after(0, 3 * one_save.count());
  auto loaded = make_player();
  int mixed = 0, unloadable = 0, missing = 0, cut_short = 0;
  std::string first_problem;
  constexpr int KILLS = 250;
  for (int kill = 0; kill < KILLS; ++kill) {
    const pid_t child = ::fork();
    if (child == 0) {
      for (int i = 0;; ++i) save_project(*players[i % 2], swap);
    }
    // Not a wait for anything: a random moment in the child's save loop to
    // kill it at. Load only moves the moment, and every moment is a kill
    // point the saves must survive.
    std::this_thread::sleep_for(std::chrono::microseconds(kill_after(random)));  // a kill moment, not a wait
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (fs::exists("ctk/.p.new") || fs::exists("ctk/.p.old")) ++cut_short;

    loaded->name = "p";
    const auto result = load_project(*loaded);
    if (const ErrorText* error = std::get_if<ErrorText>(&result)) {
      if (unloadable++ == 0) first_problem = *error;
      continue;
    }
    if (std::get<LoadFound>(result) == LoadFound::Nothing) {
      ++missing;
      continue;
    }
    const std::array<int, 3> found = versions.in(*loaded);
    if (!TwoVersions::whole(found) && mixed++ == 0) first_problem = TwoVersions::text_of(found);
  }
  EXPECT_EQ(mixed, 0) << first_problem;
  EXPECT_EQ(unloadable, 0) << first_problem;
  EXPECT_EQ(missing, 0);
  // The kills did land inside saves, not only between them.
  EXPECT_GT(cut_short, KILLS / 10) << "one save took " << one_save.count() << " us";
}

INSTANTIATE_TEST_SUITE_P(SwapBy, KilledSave,
                         ::testing::Values(SwapBy::ExchangeWhereSupported, SwapBy::Renames),
                         [](const ::testing::TestParamInfo<SwapBy>& info) {
                           return name_of(info.param);
                         });

}  // namespace
