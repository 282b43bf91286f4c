// Saving and loading the project folder "./ctk/<name>/": the files written,
// the round trip, and what failures leave behind.

#include "project/project_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/without_permission_override.h"
#endif

#include "engine/sid_player.h"
#include "platform/files/file_lock.h"
#include "platform/files/links.h"
#include "project/project_name.h"
#include "project_files_support.h"

namespace {

using namespace project_files_test;
using namespace std::chrono_literals;

// The file whose lock guards the project "p": on Windows, where "p" and "P"
// are one folder, named in upper case.
#ifdef _WIN32
const std::string LOCK_OF_P = "./ctk/.P.lck";
#else
const std::string LOCK_OF_P = "./ctk/.p.lck";
#endif

// The operating system's own texts for the errors these tests provoke.
#ifdef _WIN32
// Windows reports a missing folder and a file in place of a folder alike
// (ERROR_PATH_NOT_FOUND).
const std::string NO_FOLDER = std::system_category().message(3);
const std::string NOT_A_FOLDER = NO_FOLDER;
#else
const std::string NO_FOLDER = "No such file or directory";
const std::string NOT_A_FOLDER = "Not a directory";
#endif

// A player whose every saved field differs from the defaults.
void make_unusual(SidPlayer& p) {
  p.name = "song";
  p.bpm = 123.456;
  p.player_speed = 3;
  p.tick_scale = 4;
  p.export_quantsize = 65535;
  p.start_pattern = 1;
  p.end_pattern = 4294967295u;
  Instrument& in = p.instruments[2][15];
  in.current_note = 95;
  in.note_start_tick = 4294967295u;
  in.playing = true;
  in.adsr_state = 3;
  in.attack = 255;
  in.decay = 1;
  in.sustain = 0;
  in.hold = 16000;
  in.release = 15;
  in.osc_map = {3, 2, 1, 0};
  in.osc_hold = {1, 2, 3, 4294967295u};
  in.base_a = {-128, 127, 0, -1};
  in.mode_a = {NoteMode::Zero, NoteMode::Replace, NoteMode::Add, NoteMode::Sub};
  in.base_b = {1, 2, 3, 4};
  in.mode_b = {NoteMode::Sub, NoteMode::NoteIn, NoteMode::Zero, NoteMode::Add};
  in.vibrato = {0.1, -2.5e-300, 1e300, 5e-324};
  in.wave_a = {8, 4, 2, 1};
  in.wave_b = {65, 129, 17, 255};
  in.pulsewidth_a = {0.3333333333333333, 1.0, 0.0, 0.5};
  in.pulsewidth_b = {1e16, 1234567890123456.8, 0.000025, 1.5e-7};
  in.osc_reset = false;
  Oscillator& o = in.oscillators[9];
  o.waveform = Waveform::InverseSaw;
  o.frequency = 0.1 + 0.2;
  o.phase_offset = -0.0;
  o.ratio = 1.0 / 3.0;
  o.oneshot = true;
  o.ticks = 77;
  o.x = 0.7071067811865476;
  o.y = -0.41421356237309515;
  p.instruments.resize(17);
  p.track.patterns.resize(3);
  p.track.patterns[2][15] = -32768;
  p.track.patch_patterns.assign(5, SongPosition{});
  p.track.patch_patterns[4][0] = 32767;
  p.track.sequences[0][31] = {0, 95, -128, 127};
  p.track.sequences[1].clear();
  p.track.patches.resize(2);
  p.track.patches[1].push_back({});
  p.recompute_timing();
}

// The same JSON text with whitespace between all tokens and a final line
// break: around every bracket, brace, colon and comma outside strings.
std::string spread_out(const std::string& text) {
  static const char* const spaces[] = {" ", "\t", "\n", "\r\n", "  \n\t "};
  std::string out = "\n ";
  bool in_string = false;
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      out += c;
      if (c == '\\') {
        out += text[++i];
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
      out += c;
    } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',') {
      out += spaces[n++ % 5];
      out += c;
      out += spaces[n++ % 5];
    } else {
      out += c;
    }
  }
  return out + "\n";
}

TEST_F(ProjectFiles, SaveWritesTheDefaultFilesExactly) {
  auto p = make_player();
  ASSERT_EQ(save_project(*p), std::nullopt);
  EXPECT_EQ(fs::file_size("ctk/default/instruments.json"), 602401u);
  EXPECT_EQ(fs::file_size("ctk/default/track.json"), 203131u);
  EXPECT_EQ(read_file("ctk/default/project.json"),
            R"({"name":"default","player_speed":16,"bpm":171.85557298285715,"tick_scale":1,)"
            R"("export_quantsize":10,"start_pattern":0,"end_pattern":0})");
  // Nothing else is left, in the folder or beside it.
  EXPECT_EQ(entries_of("ctk/default"),
            (std::vector<std::string>{"instruments.json", "project.json", "track.json"}));
  EXPECT_EQ(entries_of("ctk"), std::vector<std::string>{"default"});
}

TEST_F(ProjectFiles, SavedProjectLoadsBackEqual) {
  auto saved = make_player();
  make_unusual(*saved);
  ASSERT_EQ(save_project(*saved), std::nullopt);

  for (bool spread : {false, true}) {
    SCOPED_TRACE(spread ? "spread out" : "as written");
    if (spread) {
      for (const char* file : {"instruments.json", "track.json", "project.json"}) {
        const fs::path path = fs::path("ctk/song") / file;
        write_file(path, spread_out(read_file(path)));
      }
    }
    auto loaded = make_player();
    loaded->name = "song";
    loaded->current_pattern = 5;
    ASSERT_EQ(load_project(*loaded), LOADED);
    EXPECT_TRUE(state_of(*loaded) == state_of(*saved));
    EXPECT_TRUE(std::signbit(loaded->instruments[2][15].oscillators[9].phase_offset));
    EXPECT_EQ(loaded->current_pattern, 5u);  // not in the files: kept
  }
}

TEST_F(ProjectFiles, LoadTakesTheStoredNameAndRecomputesTiming) {
  auto p = make_player();
  p->name = "folder";
  p->set_ticks_per_row(51.2);
  ASSERT_EQ(p->row_step, 1280u);
  ASSERT_EQ(save_project(*p), std::nullopt);
  // The settings as saved, under another stored name.
  std::string text;
  ProjectData data = project_data_of(*p);
  data.name = "other";
  write_json_project_data(text, data);
  write_file("ctk/folder/project.json", text);

  auto q = make_player();
  q->name = "folder";
  ASSERT_EQ(load_project(*q), LOADED);
  EXPECT_EQ(q->name, "other");
  EXPECT_EQ(q->ticks_per_row, 51.20000000000001);
  EXPECT_EQ(q->row_step, 1279u);
}

TEST_F(ProjectFiles, LoadOfAMissingFolderChangesNothing) { expect_no_project("nothing-here"); }

TEST_F(ProjectFiles, EmptyNameUsesCtkItself) {
  auto p = make_player();
  p->name = "";
  ASSERT_EQ(save_project(*p), std::nullopt);
  EXPECT_EQ(entries_of("ctk"), (std::vector<std::string>{"instruments.json", "project.json", "track.json"}));
  EXPECT_EQ(load_project(*p), LOADED);
}

// A failed load leaves everything as it was, whichever file fails and why.
TEST_F(ProjectFiles, FailedLoadLeavesThePlayerUnchanged) {
  const std::string folder = "\"./ctk/p/";
  const struct {
    const char* file;
    std::string text;
    std::string error;
  } cases[] = {
      {"instruments.json", "[[]]",
       "cannot read " + folder +
           "instruments.json\": invalid length 0, expected an array of length 16 at line 1 column 3"},
      {"track.json", "null",
       "cannot read " + folder +
           "track.json\": invalid type: null, expected struct Track at line 1 column 4"},
      {"project.json", "",
       "cannot read " + folder + "project.json\": EOF while parsing a value at line 1 column 0"},
      {"project.json", R"(["p",0,120,1,10,0,0])",
       "cannot load " + folder + "project.json\": player_speed is 0; it must be at least 1"},
      {"project.json", R"(["p",16,120,0,10,0,0])",
       "cannot load " + folder + "project.json\": tick_scale is 0; it must be at least 1"},
      {"project.json", R"(["../x",16,120,1,10,0,0])",
       "cannot load " + folder +
           "project.json\": name: invalid project name \"../x\": it must not contain /, \\, : "
           "or NUL, nor start with ."},
      {"project.json", R"(["p",16,null,1,10,0,0])",
       "cannot read " + folder + "project.json\": invalid type: null, expected f64 at line 1 column 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A valid project "p" (different from the player's own state) with one bad file.
    auto other = make_player();
    make_unusual(*other);
    other->name = "p";
    ASSERT_EQ(save_project(*other), std::nullopt);
    write_file(fs::path("ctk/p") / c.file, c.text);

    auto p = make_player();
    p->name = "p";
    const ProjectState before = state_of(*p);
    EXPECT_EQ(load_error(*p), c.error);
    EXPECT_TRUE(state_of(*p) == before);
  }
}

TEST_F(ProjectFiles, AFileAtTheFolderPathFailsBothWays) {
  write_file("ctk/blocked", "x");
  auto p = make_player();
  p->name = "blocked";
  const ProjectState before = state_of(*p);
  EXPECT_EQ(save_project(*p),
            "cannot replace \"./ctk/blocked\": " + std::make_error_code(std::errc::not_a_directory).message());
  EXPECT_EQ(load_error(*p), "cannot read \"./ctk/blocked/instruments.json\": " + NOT_A_FOLDER);
  EXPECT_TRUE(state_of(*p) == before);
  EXPECT_EQ(read_file("ctk/blocked"), "x");
  EXPECT_EQ(entries_of("ctk"), std::vector<std::string>{"blocked"});
}

// Without a "ctk" folder the save fails on the project's own folder, never
// on a name of its own beside it, and writes nothing.
TEST_F(ProjectFiles, SaveWithoutCtkFailsAndWritesNothing) {
  const struct {
    bool file_at_ctk;
    std::string error;
  } cases[] = {
      {false, "cannot create \"./ctk/default\": " + NO_FOLDER},
      {true, "cannot create \"./ctk/default\": " + NOT_A_FOLDER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file_at_ctk ? "a file at ctk" : "nothing at ctk");
    fs::remove_all("ctk");
    if (c.file_at_ctk) write_file("ctk", "x");
    auto p = make_player();
    EXPECT_EQ(save_project(*p), c.error);
    if (c.file_at_ctk) {
      EXPECT_EQ(read_file("ctk"), "x");
    } else {
      EXPECT_FALSE(fs::exists("ctk"));
    }
  }
}

// A save stopped between setting the old folder aside and putting the new
// one in its place (where folders cannot trade places in one step) left
// no folder: the next load or save puts the old one back first.
TEST_F(ProjectFiles, AStoppedSwapGivesTheOldProjectBack) {
  auto old_project = make_player();
  make_unusual(*old_project);
  old_project->name = "p";
  ASSERT_EQ(save_project(*old_project), std::nullopt);
  auto new_project = make_player();
  new_project->name = "p";
  ASSERT_EQ(save_project(*new_project), std::nullopt);
  // The state a stopped swap leaves: old aside, new complete beside it.
  fs::rename("ctk/p", "ctk/.p.new");
  old_project->name = "other";
  ASSERT_EQ(save_project(*old_project), std::nullopt);
  fs::rename("ctk/other", "ctk/.p.old");

  auto loaded = make_player();
  loaded->name = "p";
  ASSERT_EQ(load_project(*loaded), LOADED);
  EXPECT_EQ(loaded->name, "other");  // the stored name of the old project
  EXPECT_TRUE(state_of(*loaded) == state_of(*old_project));

  ASSERT_EQ(save_project(*new_project), std::nullopt);
  EXPECT_EQ(entries_of("ctk"), std::vector<std::string>{"p"});
}

// What a stopped save leaves under its own names is never loaded, and the
// next save clears it.
TEST_F(ProjectFiles, LeftoversOfAStoppedSaveAreNeverLoaded) {
  fs::create_directory("ctk/.p.new");
  write_file("ctk/.p.new/instruments.json", "[]");
  auto p = make_player();
  p->name = "p";
  EXPECT_EQ(load_project(*p), (std::variant<LoadFound, ErrorText>{LoadFound::Nothing}));
  p->name = ".p.new";
  EXPECT_EQ(load_error(*p)->rfind("invalid project name \".p.new\"", 0), 0u);

  p->name = "p";
  ASSERT_EQ(save_project(*p), std::nullopt);
  EXPECT_EQ(entries_of("ctk"), std::vector<std::string>{"p"});
}

// A folder at a project file's name, holding a user's file, stops the save
// before it writes anything, with that name in the message: the folder and
// all under "./ctk" stay exactly as they were. The same for the empty name,
// whose files are replaced one by one in "./ctk" itself.
TEST_F(ProjectFiles, AFolderAtAProjectFilesNameStopsTheSave) {
  const struct {
    const char* name;
    const char* file;
    const char* path;
  } cases[] = {
      {"p", "track.json", "./ctk/p/track.json"},
      {"p", "instruments.json", "./ctk/p/instruments.json"},
      {"p", "project.json", "./ctk/p/project.json"},
      {"", "track.json", "./ctk/track.json"},
      {"", "project.json", "./ctk/project.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    fs::remove_all("ctk");
    fs::create_directory("ctk");
    auto p = make_player();
    p->name = c.name;
    ASSERT_EQ(save_project(*p), std::nullopt);
    const fs::path in_the_way = c.path;
    fs::remove(in_the_way);
    fs::create_directory(in_the_way);
    write_file(in_the_way / "keep.txt", "mine");
    const auto before = tree_of("ctk");

    make_unusual(*p);
    p->name = c.name;
    EXPECT_EQ(save_project(*p), "cannot replace \"" + std::string(c.path) +
                                    "\": " + std::make_error_code(std::errc::is_a_directory).message());
    EXPECT_EQ(read_file(in_the_way / "keep.txt"), "mine");
    EXPECT_TRUE(tree_of("ctk") == before);
  }
}

// A save replaces the three files; whatever else the folder holds stays.
TEST_F(ProjectFiles, OtherEntriesOfTheFolderStay) {
  auto p = make_player();
  ASSERT_EQ(save_project(*p), std::nullopt);
  write_file("ctk/default/notes.txt", "mine");
  fs::create_directory("ctk/default/takes");
  write_file("ctk/default/takes/one.wav", "RIFF");
  make_unusual(*p);
  p->name = "default";
  ASSERT_EQ(save_project(*p), std::nullopt);
  EXPECT_EQ(read_file("ctk/default/notes.txt"), "mine");
  EXPECT_EQ(read_file("ctk/default/takes/one.wav"), "RIFF");
  const std::vector<std::string> entries = {"instruments.json", "notes.txt", "project.json", "takes",
                                            "track.json"};
  EXPECT_EQ(entries_of("ctk/default"), entries);
  EXPECT_EQ(entries_of("ctk"), std::vector<std::string>{"default"});
}

TEST_F(ProjectFiles, RefusedNamesTouchNothing) {
  const std::string names[] = {"a/b",     "..",      ".",
                               "a\\b",    "c:d",     std::string("a\0b", 3),
                               "../../x", ".hidden", std::string(MAX_PROJECT_NAME_BYTES + 1, 'n')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto p = make_player();
    p->name = name;
    const auto saved = save_project(*p);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->rfind("invalid project name ", 0), 0u) << *saved;
    EXPECT_TRUE(fs::is_empty("ctk"));

    const ProjectState before = state_of(*p);
    EXPECT_EQ(load_error(*p), saved);
    EXPECT_TRUE(state_of(*p) == before);
  }
}

TEST_F(ProjectFiles, TheLongestNameSavesAndLoads) {
  auto p = make_player();
  make_unusual(*p);
  p->name = std::string(MAX_PROJECT_NAME_BYTES, 'n');
  ASSERT_EQ(save_project(*p), std::nullopt);
  auto q = make_player();
  q->name = p->name;
  ASSERT_EQ(load_project(*q), LOADED);
  EXPECT_TRUE(state_of(*q) == state_of(*p));
}

// A name of 1 MB, given to the save or stored in "project.json", is quoted by
// its start in a message of one short line.
TEST_F(ProjectFiles, AHugeNameMakesAShortMessage) {
  const std::string huge(1'000'000, 'n');
  auto p = make_player();
  p->name = huge;
  const auto saved = save_project(*p);
  ASSERT_TRUE(saved.has_value());
  EXPECT_LT(saved->size(), 200u) << *saved;
  EXPECT_NE(saved->find("(1000000 characters): longer than"), std::string::npos) << *saved;

  p->name = "p";
  ASSERT_EQ(save_project(*p), std::nullopt);
  std::string text;
  ProjectData data = project_data_of(*p);
  data.name = huge;
  write_json_project_data(text, data);
  write_file("ctk/p/project.json", text);
  const auto loaded = load_error(*p);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_LT(loaded->size(), 200u) << *loaded;
  EXPECT_EQ(loaded->rfind("cannot load \"./ctk/p/project.json\": name: invalid project name \"nnn", 0), 0u)
      << *loaded;
}

// A project file beyond the size limit is refused before it is read, with
// the file and the limit named; one at the limit is read.
TEST_F(ProjectFiles, FilesAboveTheSizeLimitAreRefused) {
  fs::create_directory("ctk/big");
  const std::string path = "./ctk/big/instruments.json";
  write_file(path, "[]" + std::string(MAX_PROJECT_FILE_BYTES - 2, ' '));
  auto at_limit = read_instruments_file(path);
  EXPECT_TRUE(std::holds_alternative<std::vector<InstrumentBank>>(at_limit));

  fs::resize_file(path, MAX_PROJECT_FILE_BYTES + 1);
  auto above = read_instruments_file(path);
  ASSERT_TRUE(std::holds_alternative<ErrorText>(above));
  EXPECT_EQ(std::get<ErrorText>(above),
            "cannot read \"./ctk/big/instruments.json\": larger than 16777216 bytes, the most a project file "
            "may hold");
}

TEST_F(ProjectFiles, NonFiniteFloatsAreSavedButRefusedOnLoad) {
  auto p = make_player();
  p->instruments[0][0].vibrato[1] = std::numeric_limits<double>::quiet_NaN();
  p->instruments[0][0].oscillators[0].x = -std::numeric_limits<double>::infinity();
  ASSERT_EQ(save_project(*p), std::nullopt);
  const std::string text = read_file("ctk/default/instruments.json");
  EXPECT_NE(text.find(R"("vibrato":[0.0,null,0.0,0.0])"), std::string::npos);
  EXPECT_NE(text.find(R"("x":null)"), std::string::npos);
  const auto loaded = load_error(*p);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_NE(loaded->find("invalid type: null, expected f64 at line 1 column 320"), std::string::npos)
      << *loaded;
}

// While another program saves or loads the project (and so holds its lock),
// a save or load waits for it; after its wait it gives up, says so and has
// changed nothing. Once the lock is let go, both work, and its file goes.
TEST_F(ProjectFiles, AnotherProgramsSaveOrLoadHoldsThisOneOff) {
  auto saved = make_player();
  saved->name = "p";
  ASSERT_EQ(save_project(*saved), std::nullopt);
  LockFailure failure;
  std::error_code error;
  FileLock other = lock_file(project_lock_path("p"), 0ms, failure, error);
  ASSERT_TRUE(other.is_held()) << error.message();
  const auto before = tree_of("ctk");

  auto p = make_player();
  make_unusual(*p);
  p->name = "p";
  EXPECT_EQ(save_project(*p, SwapBy::ExchangeWhereSupported, 0ms),
            ErrorText("cannot save \"./ctk/p\": another program is saving or loading this project"));
  auto q = make_player();
  q->name = "p";
  const ProjectState unchanged = state_of(*q);
  EXPECT_EQ(load_error(*q, 0ms),
            ErrorText("cannot load \"./ctk/p\": another program is saving or loading this project"));
  EXPECT_TRUE(state_of(*q) == unchanged);
  EXPECT_TRUE(tree_of("ctk") == before);
  // The name in another case is the same folder on Windows, and held off
  // there too; elsewhere it is another project, not there.
  auto upper = make_player();
  upper->name = "P";
#ifdef _WIN32
  EXPECT_EQ(load_error(*upper, 0ms),
            ErrorText("cannot load \"./ctk/P\": another program is saving or loading this project"));
#else
  EXPECT_EQ(load_project(*upper, 0ms), (std::variant<LoadFound, ErrorText>{LoadFound::Nothing}));
#endif
  // Other names are not held off.
  saved->name = "other";
  EXPECT_EQ(save_project(*saved, SwapBy::ExchangeWhereSupported, 0ms), std::nullopt);

  other.release();
  ASSERT_EQ(save_project(*p, SwapBy::ExchangeWhereSupported, 0ms), std::nullopt);
  ASSERT_EQ(load_project(*q, 0ms), LOADED);
  EXPECT_TRUE(state_of(*q) == state_of(*p));
  EXPECT_EQ(entries_of("ctk"), (std::vector<std::string>{"other", "p"}));
}

// What a case puts at the name of the lock of the project "p", and the end
// of the line that refuses the save and the load for it.
struct AtTheLocksName {
  const char* what;
  // Makes it; gives what must stay alive while the case runs (a handle).
  std::function<std::shared_ptr<void>(const std::string& path)> make;
  std::string refusal;
  // Run as a user whom permission bits bind (tests may run as root).
  bool as_any_user = false;
  // Removed as a link at the end.
  bool link = false;
  bool to_folder = false;
};

std::shared_ptr<void> nothing_to_keep() { return nullptr; }

// Runs `call` on a thread of its own, as a user whom permission bits bind
// when `as_any_user`; gives its result and how long it took. A call still
// running after 30 s fails the test, and a writer that comes and goes then
// lets a load that waits on a FIFO at `path` end.
template <class Result>
std::pair<Result, std::chrono::steady_clock::duration> timed(const std::function<Result()>& call,
                                                             bool as_any_user, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  auto running = std::async(std::launch::async, [&] {
#ifdef _WIN32
    (void)as_any_user;
    return call();
#else
    std::optional<WithoutPermissionOverride> user;
    if (as_any_user) {
      user.emplace();
      EXPECT_TRUE(user->in_effect());
    }
    return call();
#endif
  });
  if (running.wait_for(30s) != std::future_status::ready) {
    ADD_FAILURE() << "still running after 30 s";
#ifndef _WIN32
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
#else
    (void)path;
#endif
  }
  Result result = running.get();
  return {std::move(result), std::chrono::steady_clock::now() - start};
}

// Anything but a regular file at the lock's name, or a file that this
// program cannot open, stops the save and the load at once (not after the
// wait for a holder, never waiting on a FIFO) with one line that names it:
// without the lock, two saves, or a save and a load, could mix. Every file
// stays as it was, the project's and whatever is at the lock's name or
// behind it. "outside" is a file and "elsewhere" a folder for links to
// lead to.
TEST_F(ProjectFiles, AnythingButALockFileAtItsNameStopsSaveAndLoad) {
  const std::string not_regular = "\"" + LOCK_OF_P + "\" is not a regular file";
  const AtTheLocksName cases[] = {
      {"a folder",
       [](const std::string& path) {
         fs::create_directories(path + "/inside");
         write_file(path + "/inside/kept", "kept");
         return nothing_to_keep();
       },
       not_regular},
      {"a link to a file",
       [](const std::string& path) {
         make_link("../outside", path);
         return nothing_to_keep();
       },
       not_regular, false, true},
      {"a link to a folder",
       [](const std::string& path) {
         make_link("../elsewhere", path, true);
         return nothing_to_keep();
       },
       not_regular, false, true, true},
      {"a link to nothing",
       [](const std::string& path) {
         make_link("gone", path);
         return nothing_to_keep();
       },
       not_regular, false, true},
#ifdef _WIN32
      // Windows has no FIFO in a folder; a file no one may read is one that
      // another program holds open without sharing it. (Wine opens a
      // read-only file for the lock all the same, and removes it.)
      {"a file open in another program",
       [](const std::string& path) -> std::shared_ptr<void> {
         const std::wstring w(path.begin(), path.end());
         HANDLE other =
             CreateFileW(w.c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
         EXPECT_NE(other, INVALID_HANDLE_VALUE) << GetLastError();
         return std::shared_ptr<void>(other, [](HANDLE h) { CloseHandle(h); });
       },
       "cannot open \"" + LOCK_OF_P + "\": " + std::system_category().message(ERROR_SHARING_VIOLATION)},
#else
      {"a FIFO",
       [](const std::string& path) {
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return nothing_to_keep();
       },
       not_regular},
      {"a file no one may read",
       [](const std::string& path) {
         write_file(path, "kept");
         fs::permissions(path, fs::perms::none);
         return nothing_to_keep();
       },
       "cannot open \"" + LOCK_OF_P + "\": Permission denied", true},
#endif
  };
  for (const AtTheLocksName& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* path : {"ctk", "elsewhere", "outside"}) fs::remove_all(path);
    fs::create_directory("ctk");
    fs::create_directory("elsewhere");
    write_file("elsewhere/kept", "kept");
    write_file("outside", "kept");
    auto saved = make_player();
    saved->name = "p";
    ASSERT_EQ(save_project(*saved), std::nullopt);
    const std::string lock_path = project_lock_path("p");
    const std::shared_ptr<void> kept = c.make(lock_path);
    const auto before = tree_of(".");

    auto p = make_player();
    make_unusual(*p);
    p->name = "p";
    const auto [saved_error, save_took] =
        timed<std::optional<ErrorText>>([&] { return save_project(*p); }, c.as_any_user, lock_path);
    EXPECT_EQ(saved_error, "cannot save \"./ctk/p\": " + c.refusal);

    auto q = make_player();
    q->name = "p";
    const ProjectState unchanged = state_of(*q);
    const auto [load_error_text, load_took] =
        timed<std::optional<ErrorText>>([&] { return load_error(*q); }, c.as_any_user, lock_path);
    EXPECT_EQ(load_error_text, "cannot load \"./ctk/p\": " + c.refusal);
    EXPECT_TRUE(state_of(*q) == unchanged);

    // Far below the wait for a holder, PROJECT_LOCK_WAIT, even under a
    // sanitizer on a loaded machine.
    EXPECT_LT(save_took, PROJECT_LOCK_WAIT / 2);
    EXPECT_LT(load_took, PROJECT_LOCK_WAIT / 2);
    EXPECT_TRUE(tree_of(".") == before);
    if (c.link) remove_link(lock_path, c.to_folder);
  }
}

// Names that Windows cannot give a folder: the Windows program refuses them
// on save and on load, saying why, before it writes anything. Elsewhere
// they are names like others.
TEST_F(ProjectFiles, NamesWindowsCannotHold) {
  const struct {
    std::string name;
    std::string refusal;
  } cases[] = {
      {"a ", R"(invalid project name "a ": Windows does not allow a name that ends with a space)"},
      {"a.", R"(invalid project name "a.": Windows does not allow a name that ends with a dot)"},
      {"a*b", R"(invalid project name "a*b": Windows does not allow * in a name)"},
      {"a?b", R"(invalid project name "a?b": Windows does not allow ? in a name)"},
      {"a|b", R"(invalid project name "a|b": Windows does not allow | in a name)"},
      {"a\"b", R"(invalid project name "a\"b": Windows does not allow " in a name)"},
      {"a<b", R"(invalid project name "a<b": Windows does not allow < in a name)"},
      {"tab\t", R"(invalid project name "tab\t": Windows does not allow control characters in a name)"},
      {"CON", R"(invalid project name "CON": CON is a device on Windows, also with an extension)"},
      {"nul.txt", R"(invalid project name "nul.txt": NUL is a device on Windows, also with an extension)"},
      {"Com1", R"(invalid project name "Com1": COM1 is a device on Windows, also with an extension)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    auto p = make_player();
    make_unusual(*p);
    p->name = c.name;
    auto q = make_player();
    q->name = c.name;
    const ProjectState unchanged = state_of(*q);
#ifdef _WIN32
    EXPECT_EQ(save_project(*p), c.refusal);
    EXPECT_TRUE(fs::is_empty("ctk"));
    EXPECT_EQ(load_error(*q), c.refusal);
    EXPECT_TRUE(state_of(*q) == unchanged);
#else
    ASSERT_EQ(save_project(*p), std::nullopt);
    EXPECT_TRUE(fs::is_directory(fs::path("ctk") / c.name));
    ASSERT_EQ(load_project(*q), LOADED);
    EXPECT_TRUE(state_of(*q) == state_of(*p));
#endif
  }
}
}  // namespace
