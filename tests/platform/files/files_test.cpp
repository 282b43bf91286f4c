// The file layer on this operating system: whole files written and read back,
// exclusive creation, replacing, folders (listed, renamed, exchanged,
// removed), UTF-8 names, and the errors.

#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "temp_working_folder.h"

namespace fs = std::filesystem;

namespace {

std::string read_back(const std::string& path) {
  std::error_code error;
  File file = open_for_reading(path, error);
  EXPECT_FALSE(error) << path << ": " << error.message();
  std::string text;
  uint8_t buffer[4096];
  while (const size_t n = file.read(buffer, sizeof buffer, error)) text.append(buffer, buffer + n);
  EXPECT_FALSE(error) << error.message();
  EXPECT_FALSE(file.close());
  return text;
}

// Bytes a text-mode write would change on Windows, and more than one read's worth.
std::string sample_bytes(size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(i % 7 == 0 ? '\n' : i % 251);
  return bytes;
}

TEST(Files, WrittenBytesReadBackUnchanged) {
  TempWorkingFolder folder;
  for (const size_t size : {size_t{0}, size_t{1}, size_t{100'000}}) {
    SCOPED_TRACE(size);
    const std::string bytes = sample_bytes(size);
    ASSERT_FALSE(write_file("file.bin", bytes, Creation::Replace));
    EXPECT_EQ(read_back("file.bin"), bytes);
  }
}

TEST(Files, ReplaceEmptiesTheOldFileAndNewRefusesIt) {
  TempWorkingFolder folder;
  ASSERT_FALSE(write_file("file.txt", "a longer old text", Creation::New));
  EXPECT_EQ(write_file("file.txt", "other", Creation::New), std::errc::file_exists);
  EXPECT_EQ(read_back("file.txt"), "a longer old text");
  ASSERT_FALSE(write_file("file.txt", "new", Creation::Replace));
  EXPECT_EQ(read_back("file.txt"), "new");
}

TEST(Files, SyncAndCloseOfAWrittenFile) {
  TempWorkingFolder folder;
  std::error_code error;
  File file = create_file("file.txt", Creation::New, error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_TRUE(file.is_open());
  EXPECT_FALSE(file.write_all("text"));
  EXPECT_FALSE(file.sync());
  EXPECT_FALSE(file.close());
  EXPECT_FALSE(file.is_open());
  EXPECT_FALSE(file.close());  // closing twice does nothing
  EXPECT_EQ(read_back("file.txt"), "text");
}

TEST(Files, StatusOfAnOpenFile) {
  TempWorkingFolder folder;
  ASSERT_FALSE(write_file("file.txt", "12345", Creation::New));
  std::error_code error;
  const File file = open_for_reading("file.txt", error);
  ASSERT_FALSE(error) << error.message();
  const FileStatus status = file.status(error);
  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(status.kind, FileKind::Regular);
  EXPECT_EQ(status.size, 5u);

  ASSERT_FALSE(make_folder("sub"));
  const File sub = open_for_reading("sub", error);
#ifdef _WIN32
  // Windows opens no folder as a file.
  EXPECT_EQ(error, std::errc::permission_denied);
#else
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(sub.status(error).kind, FileKind::Folder);
#endif
}

TEST(Files, ReplaceFileTakesThePlaceOfTheOld) {
  TempWorkingFolder folder;
  ASSERT_FALSE(write_file("old.txt", "old", Creation::New));
  ASSERT_FALSE(write_file("new.txt", "new", Creation::New));
  ASSERT_FALSE(replace_file("new.txt", "old.txt"));
  EXPECT_EQ(read_back("old.txt"), "new");
  EXPECT_FALSE(fs::exists("new.txt"));
  // Also where nothing was before.
  ASSERT_FALSE(replace_file("old.txt", "moved.txt"));
  EXPECT_EQ(read_back("moved.txt"), "new");
  EXPECT_EQ(replace_file("old.txt", "moved.txt"), std::errc::no_such_file_or_directory);
}

TEST(Files, FoldersAndWhatExists) {
  TempWorkingFolder folder;
  std::error_code error;
  EXPECT_FALSE(exists("ctk", error));
  EXPECT_FALSE(error);
  ASSERT_FALSE(make_folder("ctk"));
  EXPECT_TRUE(exists("ctk", error));
  EXPECT_EQ(make_folder("ctk"), std::errc::file_exists);
  EXPECT_EQ(make_folder("a/b"), std::errc::no_such_file_or_directory);

  ASSERT_FALSE(write_file("ctk/file", "x", Creation::New));
  EXPECT_TRUE(exists("ctk/file", error));
  // A file where a folder should be is "not there", not an error.
  EXPECT_FALSE(exists("ctk/file/below", error));
  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(kind_at("ctk/file/below", error), std::nullopt);
  EXPECT_FALSE(error) << error.message();

  EXPECT_FALSE(remove_file("ctk/file"));
  EXPECT_FALSE(exists("ctk/file", error));
  EXPECT_EQ(remove_file("ctk/file"), std::errc::no_such_file_or_directory);
}

TEST(Files, KindsEntriesAndRemovalOfFolders) {
  TempWorkingFolder folder;
  std::error_code error;
  EXPECT_EQ(kind_at("p", error), std::nullopt);
  EXPECT_FALSE(error);
  ASSERT_FALSE(make_folder("p"));
  ASSERT_FALSE(make_folder("p/takes"));
  ASSERT_FALSE(write_file("p/a.json", "a", Creation::New));
  ASSERT_FALSE(write_file("p/takes/b.wav", "b", Creation::New));
  EXPECT_EQ(kind_at("p", error), FileKind::Folder);
  EXPECT_EQ(kind_at("p/a.json", error), FileKind::Regular);

  std::vector<std::string> entries = folder_entries("p", error);
  EXPECT_FALSE(error) << error.message();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"a.json", "takes"}));
  folder_entries("p/a.json", error);
  EXPECT_TRUE(error);
  folder_entries("missing", error);
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);

  EXPECT_TRUE(remove_folder("p"));  // not empty
  EXPECT_FALSE(remove_tree("p"));
  EXPECT_FALSE(exists("p", error));
  EXPECT_FALSE(remove_tree("p"));  // nothing there is no error
}

#ifndef _WIN32
// A link is Other as itself and what it leads to when followed; one that
// leads nowhere is nothing there, not an error.
TEST(Files, KindsOfSymbolicLinks) {
  TempWorkingFolder folder;
  ASSERT_FALSE(make_folder("target"));
  fs::create_directory_symlink("target", "to_folder");
  fs::create_directory_symlink("gone", "to_nothing");
  const struct {
    const char* path;
    std::optional<FileKind> own, followed;
  } cases[] = {
      {"to_folder", FileKind::Other, FileKind::Folder},
      {"to_nothing", FileKind::Other, std::nullopt},
      {"to_nothing/below", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::error_code error;
    EXPECT_EQ(kind_at(c.path, error), c.own);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(kind_at(c.path, error, Links::Followed), c.followed);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(exists(c.path, error, Links::Followed), c.followed.has_value());
  }
}
#endif

TEST(Files, RenamingAndSyncingFolders) {
  TempWorkingFolder folder;
  ASSERT_FALSE(make_folder("old"));
  ASSERT_FALSE(write_file("old/x", "x", Creation::New));
  EXPECT_FALSE(rename_path("old", "new"));
  EXPECT_EQ(read_back("new/x"), "x");
  EXPECT_FALSE(sync_folder("new"));
  EXPECT_FALSE(sync_folder("."));
}

// Where the system has the exchange, the two folders trade places whole;
// elsewhere nothing moves.
TEST(Files, ExchangeOfTwoFolders) {
  TempWorkingFolder folder;
  ASSERT_FALSE(make_folder("a"));
  ASSERT_FALSE(make_folder("b"));
  ASSERT_FALSE(write_file("a/file", "was a", Creation::New));
  ASSERT_FALSE(write_file("b/file", "was b", Creation::New));
  const std::error_code exchanged = exchange_folders("a", "b");
#ifdef __linux__
  ASSERT_FALSE(exchanged) << exchanged.message();
  EXPECT_EQ(read_back("a/file"), "was b");
  EXPECT_EQ(read_back("b/file"), "was a");
#else
  EXPECT_EQ(exchanged, std::errc::function_not_supported);
  EXPECT_EQ(read_back("a/file"), "was a");
  EXPECT_EQ(read_back("b/file"), "was b");
#endif
}

TEST(Files, OpeningWhatIsNotThereFails) {
  TempWorkingFolder folder;
  std::error_code error;
  const File file = open_for_reading("missing.txt", error);
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(error.message().empty());
  EXPECT_FALSE(file.is_open());
  EXPECT_FALSE(create_file("missing/file.txt", Creation::Replace, error).is_open());
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

// The names reach the disk as the UTF-8 text they are, on every system.
TEST(Files, Utf8NamesAreKept) {
  TempWorkingFolder folder;
  const std::u8string name = u8"Grüße ♪ 音";
  const std::string utf8(name.begin(), name.end());
  ASSERT_FALSE(make_folder(utf8));
  ASSERT_FALSE(write_file(utf8 + "/" + utf8 + ".json", "{}", Creation::New));
  EXPECT_TRUE(fs::is_regular_file(fs::path(name) / fs::path(name + u8".json")));
  std::error_code error;
  EXPECT_TRUE(exists(utf8 + "/" + utf8 + ".json", error));
  EXPECT_EQ(read_back(utf8 + "/" + utf8 + ".json"), "{}");
}

std::string utf8_of(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// Two names fold to one text exactly where the system takes them for one
// entry: made under one name, the folder is found under the other. On
// Windows that is every case of a letter by the system's table, and no
// language's rule ("ß" is no "SS"); on POSIX systems, no two names.
TEST(Files, NamesOfOneEntryFoldToOneText) {
  const std::u8string_view pairs[][2] = {
      {u8"p", u8"P"},      {u8"project-1", u8"PROJECT-1"},
      {u8"ä", u8"Ä"},      {u8"Grüße", u8"GRÜßE"},
      {u8"ÿ", u8"Ÿ"},      {u8"ж", u8"Ж"},
      {u8"ß", u8"SS"},     {u8"ı", u8"I"},
      {u8"ς", u8"Σ"},      {u8"a", u8"b"},
      {u8"ä", u8"a"},      {u8"Straße", u8"STRASSE"},
      {u8"k", u8"\u212A"},  // the Kelvin sign, whose lower case is "k"
  };
  for (const auto& pair : pairs) {
    const std::string made = utf8_of(pair[0]);
    const std::string other = utf8_of(pair[1]);
    SCOPED_TRACE(made + " / " + other);
    TempWorkingFolder folder;
    ASSERT_FALSE(make_folder(made));
    std::error_code error;
    const bool one_entry = exists(other, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(folded_entry_name(made) == folded_entry_name(other), one_entry);
  }
#ifdef _WIN32
  EXPECT_EQ(folded_entry_name("p"), "P");
  EXPECT_EQ(folded_entry_name(utf8_of(u8"grüße-ä")), utf8_of(u8"GRÜßE-Ä"));
#else
  EXPECT_EQ(folded_entry_name(utf8_of(u8"grüße-ä")), utf8_of(u8"grüße-ä"));
#endif
  // Text that is not UTF-8 stays as it is, on Windows too.
  EXPECT_EQ(folded_entry_name("a\xff"), "a\xff");
}

// Paths far beyond Windows' 260 characters (MAX_PATH) work in every call,
// as on POSIX systems, also with "." and ".." steps in them.
TEST(Files, LongPathsWorkInEveryCall) {
  TempWorkingFolder folder;
  const std::string top(200, 't');
  const std::string sub = top + "/" + std::string(200, 's');
  const std::string name = std::string(200, 'f') + ".json";
  const std::string file = sub + "/" + name;
  ASSERT_FALSE(make_folder(top));
  ASSERT_FALSE(make_folder(sub));
  ASSERT_FALSE(write_file(file, "old", Creation::New));
  ASSERT_FALSE(write_file(file + ".new", "new", Creation::New));
  ASSERT_FALSE(replace_file(file + ".new", file));
  EXPECT_EQ(read_back(file), "new");
  EXPECT_EQ(read_back(top + "/./../" + file), "new");

  std::error_code error;
  EXPECT_TRUE(exists(file, error));
  EXPECT_EQ(kind_at(sub, error), FileKind::Folder);
  EXPECT_EQ(kind_at(file, error), FileKind::Regular);
  EXPECT_EQ(folder_entries(sub, error), std::vector<std::string>{name});
  EXPECT_FALSE(error) << error.message();

  const std::string moved = top + "/" + std::string(200, 'm');
  ASSERT_FALSE(rename_path(sub, moved));
  EXPECT_EQ(read_back(moved + "/" + name), "new");
  EXPECT_FALSE(remove_file(moved + "/" + name));
  EXPECT_FALSE(remove_folder(moved));
  ASSERT_FALSE(make_folder(sub));
  ASSERT_FALSE(write_file(file, "x", Creation::New));
  EXPECT_FALSE(remove_tree(top));
  EXPECT_FALSE(exists(top, error));
  EXPECT_FALSE(error) << error.message();
}

TEST(Files, UniqueSuffixesDifferAndNameTheProcess) {
  const std::string a = unique_suffix();
  const std::string b = unique_suffix();
  EXPECT_NE(a, b);
  const std::string pid = "-" + std::to_string(process_id()) + "-";
  EXPECT_EQ(a.rfind(pid, 0), 0u) << a;
  EXPECT_EQ(b.rfind(pid, 0), 0u) << b;
}

}  // namespace
