// Finding the "assets" folder, and refusing a file that is not a font.

#include "app/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/gui/theme.h"
#include "app/gui/ui.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder tree, named by process id so that parallel runs do not collide,
// and deletes it afterwards. The search from start climbs beyond root, so the tests rely on no
// "assets" folder in the temporary directory.
struct FolderSearch : testing::Test {
  fs::path root = fs::temp_directory_path() / ("chiptrek_assets_test_" + std::to_string(::getpid()));
  fs::path start = root / "p1" / "p2" / "start";

  FolderSearch() { fs::create_directories(start); }
  ~FolderSearch() override { fs::remove_all(root); }
  fs::path make(const fs::path& p) {
    fs::create_directories(p);
    return p;
  }
};

// Folders are added in rising order of preference and none is removed, so each expectation shows
// the newest one winning over all before it.
TEST_F(FolderSearch, ChildrenFirstShallowestFirstThenParents) {
  EXPECT_EQ(find_folder(start, "assets"), std::nullopt);
  const fs::path in_parent = make(root / "p1" / "assets");
  EXPECT_EQ(find_folder(start, "assets"), in_parent);
  const fs::path nearer_parent = make(root / "p1" / "p2" / "assets");
  EXPECT_EQ(find_folder(start, "assets"), nearer_parent);
  const fs::path deep = make(start / "a" / "b" / "assets");  // three levels below: found before parents
  EXPECT_EQ(find_folder(start, "assets"), deep);
  // Two levels down beats three, although "z" sorts after "a": depth decides, not name order.
  const fs::path shallow = make(start / "z" / "assets");
  EXPECT_EQ(find_folder(start, "assets"), shallow);
  const fs::path own = make(start / "assets");
  EXPECT_EQ(find_folder(start, "assets"), own);
}

TEST_F(FolderSearch, LimitsOfTheSearch) {
  make(start / "a" / "b" / "c" / "assets");  // four levels below: out of reach
  EXPECT_EQ(find_folder(start, "assets"), std::nullopt);
  // Five parents up is the last one searched.
  const fs::path deep_start = make(root / "1" / "2" / "3" / "4" / "5" / "6");
  // From "6" the five parents are "5", "4", "3", "2" and "1"; root is the sixth, so this folder
  // must stay unfound.
  make(root / "assets");
  EXPECT_EQ(find_folder(deep_start, "assets"), std::nullopt);
  const fs::path fifth = make(root / "1" / "assets");
  EXPECT_EQ(find_folder(deep_start, "assets"), fifth);
  // A file of that name is not the folder.
  std::ofstream(start / "x_file").put('x');
  EXPECT_EQ(find_folder(start, "x_file"), std::nullopt);
}

TEST_F(FolderSearch, AMissingFileGivesItsReason) {
  auto bytes = read_file_bytes(start / "none.ttf");
  ASSERT_TRUE(std::holds_alternative<std::string>(bytes));
  // The message has to name the file, whatever its other wording.
  EXPECT_NE(std::get<std::string>(bytes).find("none.ttf"), std::string::npos);
}

TEST(FontCheck, OnlyAWholeTrueTypeFontIsHandedToTheToolkit) {
  auto read = read_file_bytes(fs::path(CHIPTREK_SOURCE_DIR) / ASSETS_FOLDER / FONT_FILE);
  // Throws, and so fails the test, if the font could not be read. The reference points into read,
  // which must outlive it.
  const auto& font = std::get<std::vector<uint8_t>>(read);
  {
    Ui ui(make_theme(), {1632, 837});
    EXPECT_EQ(ui_add_font(ui, {}), "not a TrueType font");
    EXPECT_EQ(ui_add_font(ui, std::vector<uint8_t>(1000, 'x')), "not a TrueType font");
    // The first half begins like a real font, so a check of the opening bytes alone would accept
    // it.
    EXPECT_EQ(ui_add_font(ui, std::vector<uint8_t>(font.begin(), font.begin() + font.size() / 2)),
              "not a TrueType font");
    EXPECT_TRUE(ui.fonts.empty());
  }
  // A second Ui, so the count below owes nothing to the refused fonts.
  Ui ui(make_theme(), {1632, 837});
  EXPECT_EQ(ui_add_font(ui, font), std::nullopt);
  EXPECT_EQ(ui.fonts.size(), std::size(GUI_FONT_SIZES));
  // No expectation follows: building the atlas from the accepted font just has to complete.
  ui_build_font_atlas(ui);
}

}  // namespace
