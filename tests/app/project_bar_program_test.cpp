// The project bar of the real program, driven from outside with xdotool
// under the test's X server: a typed name, SAVE, EXPORT and a LOAD that
// fails; the keys given back by the name box, a value typed into "H" and
// one cancelled with Escape; Escape closing an open list; and the flat
// colours of the bar's buttons and the instrument buttons on screen. The
// program runs in a temporary working folder that holds "ctk/" and a link
// to the assets.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

#include "program_process.h"

using namespace program_process;

namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Window coordinates of the widgets used here: the canvas's inner area
// starts at (30, 30).
constexpr int INNER = 30;
constexpr int NAME_BOX_LEFT = INNER + 10, NAME_BOX_WIDTH = 180, NAME_BOX_HEIGHT = 20;
constexpr std::pair<int, int> NAME_BOX = {NAME_BOX_LEFT + NAME_BOX_WIDTH / 2, INNER + NAME_BOX_HEIGHT / 2};
constexpr Rgb NAME_FRAME = {85, 87, 83};  // the fill behind the name box
constexpr std::pair<int, int> LOAD = {INNER + 254 + 40, INNER + 10};
constexpr std::pair<int, int> SAVE = {INNER + 350 + 40, INNER + 10};
constexpr std::pair<int, int> EXPORT = {INNER + 446 + 40, INNER + 10};
// Somewhere in the canvas's margin, where the pointer highlights nothing.
constexpr std::pair<int, int> AWAY = {1600, 825};
// "H", 80 x 20: a point near its right end, clear of its text.
constexpr std::pair<int, int> HOLD = {INNER + 224 + 40, 112 + 10};
constexpr std::pair<int, int> HOLD_RIGHT_END = {INNER + 224 + 76, 112 + 3};
// The white piano key B of octave 0, below the black keys.
constexpr std::pair<int, int> PIANO_B0 = {INNER + 168 + 12, 718 + 80};
// The 1/16 list, 100 x 20 at (INNER + 288, 372); open, its three items lie
// over it and the 40 px below it.
constexpr int TICK_SCALE_LEFT = INNER + 288, TICK_SCALE_TOP = 372;
constexpr std::pair<int, int> TICK_SCALE = {TICK_SCALE_LEFT + 50, TICK_SCALE_TOP + 10};


// The pixels of a screen rectangle, row by row.
std::vector<Rgb> screen_area(const fs::path& shot, int x, int y, int w, int h) {
  run_command("import -window root " + shot.string());
  const std::string text =
      run_command("convert " + shot.string() + " -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                  std::to_string(x) + "+" + std::to_string(y) + " -depth 8 txt:-");
  std::vector<Rgb> pixels;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto open = line.find(": (");
    if (open == std::string::npos) continue;
    Rgb p;
    if (std::sscanf(line.c_str() + open + 3, "%d,%d,%d", &p.r, &p.g, &p.b) == 3) pixels.push_back(p);
  }
  return pixels;
}

std::string ls(const fs::path& dir) {
  std::string out = dir.string() + ":";
  for (const auto& entry : fs::directory_iterator(dir)) {
    out += ' ';
    out += entry.path().filename().string();
  }
  return out;
}

class ProjectBarProgram : public testing::Test {
 protected:
  fs::path work;
  std::unique_ptr<Program> program;
  std::string window;
  Geometry g;

  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test.sh runs one)";
    ASSERT_TRUE(fs::exists(PROGRAM)) << PROGRAM;
    std::string pattern = (fs::temp_directory_path() / "chiptrek_project_bar_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work = pattern;
    fs::create_directory(work / "ctk");
    fs::create_directory_symlink(fs::path(CHIPTREK_SOURCE_DIR) / "assets", work / "assets");
    program = std::make_unique<Program>(std::vector<std::string>{"--no_multisampling"},
                                        std::vector<std::string>{}, false, work);
    window = program->window();
    ASSERT_FALSE(window.empty()) << program->stderr_text();
    g = geometry(window);
    run_command("xdotool windowfocus --sync " + window);
    // Input only reaches widgets that a pass has shown: wait for the bar.
    const std::vector<std::pair<int, int>> load = {{g.x + LOAD.first, g.y + LOAD.second - 6}};
    ASSERT_TRUE(eventually([&] {
      return screen_pixels(program->dir / "ready.png", load) == std::vector<std::string>{"srgb(52,101,164)"};
    }));
  }

  void TearDown() override {
    if (program && !program->status) {
      run_command("xdotool windowfocus --sync " + window + " key Escape");
      EXPECT_EQ(program->wait(), 0) << program->stderr_text();
    }
    program.reset();
    std::error_code ec;
    if (!work.empty()) fs::remove_all(work, ec);
  }

  void click(std::pair<int, int> at) {
    run_command("xdotool mousemove --sync " + std::to_string(g.x + at.first) + " " +
                std::to_string(g.y + at.second) + " click 1");
  }
  // The name box on screen, row by row, clear of the frame's edges.
  std::vector<Rgb> name_box() {
    return screen_area(program->dir / "name.png", g.x + NAME_BOX_LEFT, g.y + INNER + 2, NAME_BOX_WIDTH,
                       NAME_BOX_HEIGHT - 4);
  }
  // The column after the rightmost one with anything drawn in it.
  static int ink_end(const std::vector<Rgb>& box) {
    int end = 0;
    for (size_t i = 0; i < box.size(); ++i) {
      if (box[i] != NAME_FRAME) end = std::max(end, static_cast<int>(i % NAME_BOX_WIDTH) + 1);
    }
    return end;
  }
  // Appends `text` to the name. The text box reads the pointer of a whole
  // pass at once: the keys go only after a pass has given it the keyboard
  // (its cursor shows), and the next click only after a pass has shown the
  // text.
  void type_name(const std::string& text) {
    const std::vector<Rgb> before = name_box();
    click(NAME_BOX);
    ASSERT_TRUE(eventually([&] { return name_box() != before; })) << "no cursor in the name box";
    run_command("xdotool windowfocus --sync " + window + " type --delay 150 '" + text + "'");
    // Wider than the old text and its cursor together.
    ASSERT_TRUE(eventually([&] { return ink_end(name_box()) > ink_end(before) + 4; })) << "no new text";
  }
  void key(const std::string& keys) { run_command("xdotool windowfocus --sync " + window + " key " + keys); }
  std::string pixel(std::pair<int, int> at) {
    return screen_pixels(program->dir / "pixel.png", {{g.x + at.first, g.y + at.second}})[0];
  }
  // The typed entry of "H" lies dark over the dialer.
  bool hold_entry_open() {
    int r = 0;
    return std::sscanf(pixel(HOLD_RIGHT_END).c_str(), "srgb(%d", &r) == 1 && r < 100;
  }
  void double_click_hold() {
    run_command("xdotool mousemove --sync " + std::to_string(g.x + HOLD.first) + " " +
                std::to_string(g.y + HOLD.second) + " click --repeat 2 --delay 80 1");
  }
  void move_away() {
    run_command("xdotool mousemove --sync " + std::to_string(g.x + AWAY.first) + " " +
                std::to_string(g.y + AWAY.second));
  }

  // Pixels of the error-red status text under the bar, in the gap above
  // the instrument buttons.
  int red_status_pixels() {
    int red = 0;
    for (const Rgb& p : screen_area(program->dir / "status.png", g.x + INNER + 254, g.y + 51, 1300, 16)) {
      if (p.r > 150 && p.g < 120 && p.b < 120) ++red;
    }
    return red;
  }
};

TEST_F(ProjectBarProgram, SaveExportAndAFailedLoad) {
  const fs::path ctk = work / "ctk";
  ASSERT_NO_FATAL_FAILURE(type_name("q"));
  click(SAVE);
  const fs::path saved = ctk / "defaultq";
  ASSERT_TRUE(eventually([&] {
    return fs::exists(saved / "instruments.json") && fs::exists(saved / "track.json") &&
           fs::exists(saved / "project.json");
  })) << program->stderr_text()
      << ls(ctk);
  EXPECT_NE(read_text(saved / "project.json").find("\"defaultq\""), std::string::npos);
  const std::string instruments = read_text(saved / "instruments.json");
  const std::string track = read_text(saved / "track.json");

  click(EXPORT);
  ASSERT_TRUE(eventually([&] { return program->stdout_text().find("export total") != std::string::npos; }))
      << program->stdout_text() << program->stderr_text();
  EXPECT_TRUE(fs::exists(ctk / "defaultq.asm"));
  fs::remove(ctk / "defaultq.asm");

  // "defaultqr": other instruments, and a song that is null.
  const fs::path broken = ctk / "defaultqr";
  fs::create_directory(broken);
  std::string other = instruments;
  const auto attack = other.find("\"attack\":0");
  ASSERT_NE(attack, std::string::npos) << other.substr(0, 300);
  other.replace(attack, 10, "\"attack\":5");
  std::ofstream(broken / "instruments.json") << other;
  std::ofstream(broken / "track.json") << "null";
  fs::copy_file(saved / "project.json", broken / "project.json");

  move_away();
  EXPECT_EQ(red_status_pixels(), 0);
  ASSERT_NO_FATAL_FAILURE(type_name("r"));
  click(LOAD);
  const std::string message = "invalid type: null, expected struct Track at line 1 column 4";
  ASSERT_TRUE(eventually([&] { return program->stderr_text().find(message) != std::string::npos; }))
      << program->stderr_text();
  move_away();
  EXPECT_TRUE(eventually([&] { return red_status_pixels() > 20; })) << "the error is shown in the window";
  const std::string printed = program->stderr_text();
  EXPECT_EQ(printed.find(message), printed.rfind(message)) << "printed once: " << printed;

  // The player kept its name: the export still writes "defaultq".
  click(EXPORT);
  ASSERT_TRUE(eventually([&] { return fs::exists(ctk / "defaultq.asm"); })) << program->stderr_text();
  EXPECT_FALSE(fs::exists(ctk / "defaultqr.asm"));
  move_away();
  EXPECT_TRUE(eventually([&] { return red_status_pixels() == 0; }))
      << "EXPORT replaces the error with its own line";

  // ... and its instruments and song: a SAVE writes them as they were.
  click(SAVE);
  ASSERT_TRUE(eventually([&] { return read_text(broken / "track.json") == track; }))
      << program->stderr_text();
  // (The run-time state of the instruments moves on with the preview and
  // the export; their settings must be the old ones.)
  EXPECT_EQ(read_text(broken / "instruments.json").find("\"attack\":5"), std::string::npos);
  EXPECT_NE(read_text(broken / "project.json").find("\"defaultqr\""), std::string::npos);
  EXPECT_TRUE(program->wait(0ms) == std::nullopt) << "still running";
}

TEST_F(ProjectBarProgram, KeysGoBackAfterTheNameAndHoldTakesATypedValue) {
  // Return ends the edit (its cursor goes) and keeps the text; the letter
  // typed next plays its note and is not added to the name.
  ASSERT_NO_FATAL_FAILURE(type_name("x"));
  const std::vector<Rgb> with_cursor = name_box();
  key("Return");
  ASSERT_TRUE(eventually([&] { return name_box() != with_cursor; })) << "the name box keeps the keyboard";
  const std::vector<Rgb> let_go = name_box();
  ASSERT_EQ(pixel(PIANO_B0), "srgb(255,255,255)");
  key("j");
  EXPECT_TRUE(eventually([&] { return pixel(PIANO_B0) == "srgb(114,159,207)"; })) << "\"j\" plays no B-0";
  EXPECT_TRUE(name_box() == let_go) << "the name box changed after Return";

  // "H": a double click opens its entry, dark over the dialer; 500 and
  // Return close it again with the value.
  ASSERT_FALSE(hold_entry_open());
  double_click_hold();
  ASSERT_TRUE(eventually([&] { return hold_entry_open(); })) << "no entry over \"H\"";
  run_command("xdotool windowfocus --sync " + window + " type --delay 150 '500'");
  key("Return");
  ASSERT_TRUE(eventually([&] { return !hold_entry_open(); })) << "the entry stays open";

  click(SAVE);
  const fs::path saved = work / "ctk" / "defaultx";
  EXPECT_TRUE(eventually([&] { return read_text(saved / "instruments.json").find("\"hold\":500,") != std::string::npos; }))
      << read_text(saved / "instruments.json").substr(0, 300) << ls(work / "ctk");
  EXPECT_FALSE(fs::exists(work / "ctk" / "defaultxj"));
}

// Escape in an open entry cancels it: the value stays, the program runs on
// while the key is held and after its release, and the next Escape ends it.
TEST_F(ProjectBarProgram, EscapeCancelsATypedValueAndOnlyTheNextEscapeQuits) {
  double_click_hold();
  ASSERT_TRUE(eventually([&] { return hold_entry_open(); })) << "no entry over \"H\"";
  run_command("xdotool windowfocus --sync " + window + " type --delay 150 '777'");
  run_command("xdotool windowfocus --sync " + window + " keydown Escape");
  ASSERT_TRUE(eventually([&] { return !hold_entry_open(); })) << "Escape left the entry open";

  // Events are handled in order: a SAVE that is written, and an EXPORT after
  // the release, show that neither the held key nor its release ended it.
  const fs::path instruments = work / "ctk" / "default" / "instruments.json";
  click(SAVE);
  ASSERT_TRUE(eventually([&] { return fs::exists(instruments) || program->wait(0ms); }));
  ASSERT_FALSE(program->status) << "ended while Escape was held";
  EXPECT_NE(read_text(instruments).find("\"hold\":0,"), std::string::npos)
      << read_text(instruments).substr(0, 300);
  EXPECT_EQ(read_text(instruments).find("\"hold\":777,"), std::string::npos);
  run_command("xdotool windowfocus --sync " + window + " keyup Escape");
  click(EXPORT);
  ASSERT_TRUE(eventually([&] { return fs::exists(work / "ctk" / "default.asm") || program->wait(0ms); }));
  ASSERT_FALSE(program->status) << "ended on the release of the Escape that cancelled";

  key("Escape");
  EXPECT_EQ(program->wait(), 0) << program->stderr_text();
}

// Escape with a drop-down list open closes it and the program runs on; the
// next Escape ends it.
TEST_F(ProjectBarProgram, EscapeClosesAnOpenListAndOnlyTheNextEscapeQuits) {
  // The list and what its items cover, without the pointer over any of it.
  auto list_area = [&] {
    return screen_area(program->dir / "list.png", g.x + TICK_SCALE_LEFT, g.y + TICK_SCALE_TOP, 100, 60);
  };
  move_away();
  const std::vector<Rgb> closed = list_area();
  click(TICK_SCALE);
  ASSERT_TRUE(eventually([&] { return list_area() != closed; })) << "the 1/16 list did not open";

  key("Escape");
  move_away();
  // Shown as before: closed, "1/16" still chosen. A program that ended
  // shows nothing there at all.
  ASSERT_TRUE(eventually([&] { return list_area() == closed || program->wait(0ms); }));
  ASSERT_FALSE(program->status) << "Escape with the list open ended the program";

  key("Escape");
  EXPECT_EQ(program->wait(), 0) << program->stderr_text();
}

TEST_F(ProjectBarProgram, FlatWidgetsShowTheirColours) {
  move_away();
  struct Spot {
    const char* name;
    int x, y;  // window coordinates inside the widget, clear of its label
    const char* colour;
  };
  const Spot spots[] = {
      {"highlighted instrument button 0", INNER + 80 + 10, 72 + 10, "srgb(114,159,207)"},
      {"instrument button 1", INNER + 102 + 10, 72 + 10, "srgb(186,189,182)"},
      {"instrument button 15", INNER + 422 + 3, 72 + 17, "srgb(186,189,182)"},
      {"LOAD", INNER + 254 + 4, INNER + 4, "srgb(52,101,164)"},
      {"SAVE", INNER + 350 + 76, INNER + 16, "srgb(204,0,0)"},
      {"EXPORT", INNER + 446 + 4, INNER + 16, "srgb(239,41,41)"},
      {"between LOAD and SAVE", INNER + 342, INNER + 10, "srgb(46,52,54)"},
  };
  std::vector<std::pair<int, int>> points;
  std::vector<std::string> expected;
  for (const Spot& s : spots) {
    points.emplace_back(g.x + s.x, g.y + s.y);
    expected.push_back(s.colour);
  }
  std::vector<std::string> pixels;
  eventually([&] { return (pixels = screen_pixels(program->dir / "shot.png", points)) == expected; });
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(pixels[i], expected[i]) << spots[i].name;
}

}  // namespace
