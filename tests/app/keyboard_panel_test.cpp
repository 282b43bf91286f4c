// The keyboard panel and the key handling on a real player: the layout list,
// the piano's key colours and clicks, and the keys of the main loop's key
// queue (Space, Return, letter keys by layout, octave keys).

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "gui_harness.h"

namespace {

constexpr Color HIGHLIGHT_WHITE = rgb(114, 159, 207);
constexpr Color HIGHLIGHT_BLACK = rgb(52, 101, 164);
constexpr Color WHITE = rgb(255, 255, 255);
constexpr Color GREY = rgb(211, 215, 207);
constexpr Color BLACK = rgb(0, 0, 0);

bool is_black(int semitone) {
  return semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8 || semitone == 10;
}

struct KeyboardPanel : ::testing::Test {
  GuiHarness h;
  void SetUp() override { h.pass(); }

  // The on-screen key of note n: the white keys of an octave come first.
  WidgetId piano_key(int n) const {
    constexpr std::array<int, 12> index_of_semitone = {0, 7, 1, 8, 2, 3, 9, 4, 10, 5, 11, 6};
    return h.ids.piano_keys[12 * (n / 12) + index_of_semitone[n % 12]];
  }
  Color colour(int n) const { return h.widget(piano_key(n)).color; }

  int8_t test_note() const { return h.player.test_note[h.player.selected_channel]; }
  int octave() const { return h.gui.octave[h.player.selected_channel]; }
};

TEST_F(KeyboardPanel, DefaultKeyColoursShowTheNotesTheLetterKeysReach) {
  for (int n = 0; n < 96; ++n) {
    const int semitone = n % 12;
    Color expected = GREY;
    if (is_black(semitone)) {
      expected = BLACK;
    } else if (n == 0) {
      expected = HIGHLIGHT_WHITE;
    } else if (n < 12 || n == 12 || n == 14) {
      expected = WHITE;
    }
    EXPECT_EQ(colour(n), expected) << "note " << n;
  }
  EXPECT_EQ(h.widget(h.ids.layout_list).text, "QWERTY");
}

TEST_F(KeyboardPanel, KeyColoursFollowTheSelectedVoice) {
  h.player.selected_channel = 1;
  h.player.test_note[1] = 34;  // A sharp of octave 2
  h.gui.octave[1] = 6;
  h.pass();
  EXPECT_EQ(colour(34), HIGHLIGHT_BLACK);
  EXPECT_EQ(colour(0), GREY);
  EXPECT_EQ(colour(72), WHITE);
  EXPECT_EQ(colour(83), WHITE);
  EXPECT_EQ(colour(86), WHITE);  // D of the next octave
  EXPECT_EQ(colour(88), GREY);   // E is beyond the letter keys
}

TEST_F(KeyboardPanel, WithTheLayoutOffOnlyReturnAndSpaceAct) {
  h.player.test_note[0] = 40;
  h.gui.preview_countdown = 0;
  h.pick(h.ids.layout_list, 0);
  EXPECT_EQ(h.gui.keyboard_layout, 0);
  EXPECT_EQ(h.gui.preview_countdown, 10);
  h.pass();
  for (int n = 0; n < 96; ++n) {
    if (!is_black(n % 12)) {
      EXPECT_EQ(colour(n), n == 40 ? HIGHLIGHT_WHITE : WHITE) << n;
    }
  }
  for (SDL_Keycode k : {SDLK_a, SDLK_t, SDLK_p, SDLK_1, SDLK_8}) h.key(k);
  EXPECT_EQ(test_note(), 40);
  EXPECT_EQ(octave(), 0);
  h.key(SDLK_SPACE);
  EXPECT_TRUE(h.player.playing);
  h.player.row_pos = 5u << 16;
  h.key(SDLK_RETURN);
  EXPECT_EQ(h.player.row_pos, 0u);
}

TEST_F(KeyboardPanel, LayoutListChoosesTheLetterKeysGSharp) {
  struct Case {
    size_t item;
    SDL_Keycode plays;
    SDL_Keycode silent;
  };
  for (const Case& c : {Case{1, SDLK_y, SDLK_z}, Case{2, SDLK_z, SDLK_y}}) {
    h.pick(h.ids.layout_list, c.item);
    EXPECT_EQ(h.gui.keyboard_layout, c.item);
    h.player.test_note[0] = 0;
    h.gui.preview_countdown = 0;
    h.key(c.silent);
    EXPECT_EQ(test_note(), 0);
    EXPECT_EQ(h.gui.preview_countdown, 0);
    h.key(c.plays);
    EXPECT_EQ(test_note(), 8);
    EXPECT_EQ(h.gui.preview_countdown, 10);
  }
  h.pass();
  EXPECT_EQ(h.widget(h.ids.layout_list).text, "QWERTZ");
}

TEST_F(KeyboardPanel, EachLayoutsLetterKeysPlayTheirSemitones) {
  struct Layout {
    size_t item;
    const char* keys;  // the key of semitone 0, 1, 2, ... above the octave's C
  };
  for (const Layout& layout : {Layout{1, "awsedftgyhujkolp"}, Layout{2, "awsedftgzhujkolp"}}) {
    h.pick(h.ids.layout_list, layout.item);
    h.gui.octave[0] = 2;
    for (int semitone = 0; semitone < 16; ++semitone) {
      h.player.test_note[0] = 0;
      h.key(static_cast<SDL_Keycode>(layout.keys[semitone]));
      EXPECT_EQ(test_note(), 24 + semitone) << "key " << layout.keys[semitone] << " of layout " << layout.item;
    }
  }
}

TEST_F(KeyboardPanel, LetterKeysPlayFromTheVoicesOctave) {
  h.gui.octave[0] = 4;
  h.gui.preview_countdown = 0;
  h.key(SDLK_t);
  EXPECT_EQ(test_note(), 54);
  EXPECT_EQ(h.gui.preview_countdown, 10);
  // The key queue holds each press once.
  h.player.test_note[0] = 3;
  h.pass();
  EXPECT_EQ(test_note(), 3);

  const std::pair<SDL_Keycode, int> keys[] = {
      {SDLK_a, 48}, {SDLK_w, 49}, {SDLK_j, 59}, {SDLK_k, 60}, {SDLK_p, 63}};
  for (const auto& [key, note] : keys) {
    h.key(key);
    EXPECT_EQ(test_note(), note);
  }
}

TEST_F(KeyboardPanel, LetterKeysBeyondTheLastNoteDoNothing) {
  h.gui.octave[0] = 7;
  h.key(SDLK_j);
  EXPECT_EQ(test_note(), 95);
  h.gui.preview_countdown = 0;
  for (SDL_Keycode k : {SDLK_k, SDLK_o, SDLK_l, SDLK_p}) {
    h.key(k);
    EXPECT_EQ(test_note(), 95);
    EXPECT_EQ(h.gui.preview_countdown, 0);
  }
}

TEST_F(KeyboardPanel, DigitKeysMoveTheTestNoteToTheirOctave) {
  h.player.test_note[0] = 40;  // E of octave 3
  h.key(SDLK_3);
  EXPECT_EQ(octave(), 2);
  EXPECT_EQ(test_note(), 28);
  h.key(SDLK_8);
  EXPECT_EQ(octave(), 7);
  EXPECT_EQ(test_note(), 88);
  h.gui.preview_countdown = 0;
  h.key(SDLK_9);
  h.key(SDLK_0);
  EXPECT_EQ(octave(), 7);
  EXPECT_EQ(test_note(), 88);
  EXPECT_EQ(h.gui.preview_countdown, 0);
}

TEST_F(KeyboardPanel, PianoKeyClickSetsTheTestNoteAndTheOctave) {
  h.click(h.ids.voice_bars[2]);
  h.gui.preview_countdown = 0;
  h.click(piano_key(34));  // A sharp of octave 2
  EXPECT_EQ(h.player.test_note[2], 34);
  EXPECT_EQ(h.gui.octave[2], 2);
  EXPECT_EQ(h.player.test_note[0], 0);
  EXPECT_EQ(h.gui.preview_countdown, 10);

  // Where a black key lies over a white one, the black key plays.
  const Rect c_sharp = h.rect(piano_key(61));
  const Rect c = h.rect(piano_key(60));
  ASSERT_LT(c_sharp.x, c.right());
  h.click_at((c_sharp.x + c.right()) / 2, c.y + 30);
  EXPECT_EQ(h.player.test_note[2], 61);
  h.click_at(c.x + 5, c.y + 30);
  EXPECT_EQ(h.player.test_note[2], 60);
  h.click_at((c_sharp.x + c.right()) / 2, c.y + 80);  // below the black key
  EXPECT_EQ(h.player.test_note[2], 60);
}

TEST_F(KeyboardPanel, SpaceStartsAndStopsThroughRegister24) {
  std::vector<SidRegisterWrite> log;
  h.player.sid.write_log = &log;
  h.key(SDLK_SPACE);
  EXPECT_TRUE(h.player.playing);
  EXPECT_EQ(log, (std::vector<SidRegisterWrite>{{24, 31}}));
  h.key(SDLK_SPACE);
  EXPECT_FALSE(h.player.playing);
  EXPECT_EQ(log, (std::vector<SidRegisterWrite>{{24, 31}, {24, 0}}));
  h.player.filter_mode = 4;
  h.key(SDLK_SPACE);
  EXPECT_EQ(log.back(), (SidRegisterWrite{24, 0x4F}));
  h.player.sid.write_log = nullptr;
}

TEST_F(KeyboardPanel, ReturnRewindsTheCurrentPattern) {
  h.player.playing = true;
  h.player.current_pattern = 3;
  h.player.row_pos = (17u << 16) + 123;
  const uint32_t tick = h.player.tick;
  h.key(SDLK_RETURN);
  EXPECT_EQ(h.player.row_pos, 0u);
  EXPECT_TRUE(h.player.playing);
  EXPECT_EQ(h.player.current_pattern, 3u);
  EXPECT_EQ(h.player.tick, tick);
}

// A held key acts once, on its press: the repeated presses that the window
// shell sends while it is held toggle nothing, rewind nothing and play no
// note again, whether one or several arrive in a pass.
TEST_F(KeyboardPanel, AHeldKeyActsOnce) {
  // Each press's effect is undone by hand once it has acted, but Space's: a
  // repeat that acts shows as the effect coming back, or playback stopping.
  struct Case {
    SDL_Keycode key;
    std::function<void()> undo;
    std::function<bool()> acted_again;
  };
  const Case cases[] = {
      {SDLK_SPACE, [] {}, [&] { return !h.player.playing; }},
      {SDLK_RETURN, [&] { h.player.row_pos = 5 << 16; }, [&] { return h.player.row_pos == 0; }},
      {SDLK_3, [&] { h.gui.octave[0] = 6; }, [&] { return octave() != 6; }},
      {SDLK_t,
       [&] {
         h.player.test_note[0] = 0;
         h.gui.preview_countdown = 0;
       },
       [&] { return test_note() != 0 || h.gui.preview_countdown != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    h.queue_key_press(c.key);
    h.pass();
    c.undo();
    for (int pass = 0; pass < 6; ++pass) {
      for (int repeat = 0; repeat <= pass % 3; ++repeat) h.queue_key_repeat(c.key);
      h.pass();
      EXPECT_FALSE(c.acted_again()) << "pass " << pass;
    }
    h.queue_key_release(c.key);
    h.pass();
  }
  EXPECT_TRUE(h.player.playing);
}

}  // namespace
