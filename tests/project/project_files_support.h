#pragma once
// Shared by the tests of the project folder: a player without an audio
// device and the files' text (player_and_file_support.h), what a save writes
// and a load replaces, and a fresh working folder holding an empty "ctk" for
// each test.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/sid_player.h"
#include "player_and_file_support.h"
#include "project/project_files.h"
#include "temp_working_folder.h"

namespace project_files_test {

namespace fs = std::filesystem;

using project_test::make_player;
using project_test::read_file;

// The names in a folder, sorted.
inline std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Everything under a folder: each path below it with the bytes of the file
// there, "/" for a folder, "->" and the target for a link (not followed),
// and "?" for anything else (a FIFO is not read).
inline std::map<std::string, std::string> tree_of(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string path = fs::relative(entry.path(), folder).generic_string();
    const fs::file_type type = entry.symlink_status().type();
    tree[path] = type == fs::file_type::symlink     ? "->" + fs::read_symlink(entry.path()).generic_string()
                 : type == fs::file_type::directory ? "/"
                 : type == fs::file_type::regular   ? read_file(entry.path())
                                                    : "?";
  }
  return tree;
}

inline void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The error of a load; nothing when it succeeded.
inline std::optional<ErrorText> load_error(SidPlayer& p, std::chrono::milliseconds wait = PROJECT_LOCK_WAIT) {
  auto loaded = load_project(p, wait);
  if (const ErrorText* error = std::get_if<ErrorText>(&loaded)) return *error;
  return std::nullopt;
}

inline const std::variant<LoadFound, ErrorText> LOADED{LoadFound::Project};

// What a save writes and a load replaces.
struct ProjectState {
  std::vector<InstrumentBank> instruments;
  Track track;
  ProjectData data;
  double ticks_per_second, ticks_per_row, row_step_exact;
  uint32_t row_step;
  bool operator==(const ProjectState&) const = default;
};

inline ProjectState state_of(const SidPlayer& p) {
  return {p.instruments,   p.track,          project_data_of(p), p.ticks_per_second,
          p.ticks_per_row, p.row_step_exact, p.row_step};
}

// That a load of `name` finds no project and changes nothing.
inline void expect_no_project(const std::string& name) {
  SCOPED_TRACE("load of \"" + name + "\"");
  auto p = make_player();
  p->name = name;
  const ProjectState before = state_of(*p);
  EXPECT_EQ(load_project(*p), (std::variant<LoadFound, ErrorText>{LoadFound::Nothing}));
  EXPECT_TRUE(state_of(*p) == before);
}

// Each test runs in a fresh working folder holding an empty "ctk".
class ProjectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace();
    fs::create_directory("ctk");
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::optional<TempWorkingFolder> folder_;
};

}  // namespace project_files_test
