// Number dialers of the program as a musician uses them, at their places on
// screen: a value typed into a dialer's entry or cancelled with Escape, Shift
// drags and wheel notches, and the keys that an open entry keeps from the
// piano and the transport.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gui_harness.h"

namespace {

// Centres in window coordinates: "H" is 80 x 20, its left edge 224 px from
// the canvas's inner left edge (30 px into the window), its top 112 px down;
// the waveform oscillator's "f" is 100 x 20, 56 px from that edge and 237 px
// down.
constexpr double INNER_LEFT = 30;
constexpr double HOLD_X = INNER_LEFT + 224 + 40, HOLD_Y = 112 + 10;
constexpr double FREQ_X = INNER_LEFT + 56 + 50, FREQ_Y = 237 + 10;
// In the canvas's margin, clear of every widget.
constexpr double AWAY_X = 1600, AWAY_Y = 825;

Instrument& edited(GuiHarness& h) {
  const uint16_t ch = h.player.selected_channel;
  return h.player.instruments[ch][h.player.selected_patch[ch]];
}

// The waveform oscillator of the edited slot, which "f" shows.
Oscillator& wave_osc(GuiHarness& h) {
  return edited(h).oscillators[4 * h.gui.selected_slot[h.player.selected_channel] + 2];
}

// After start-up's first preview, so that an edit shows in the countdown.
void settle(GuiHarness& h) {
  h.passes(10);
  ASSERT_EQ(h.gui.preview_countdown, 0);
}

// Double-clicks at (x, y), types `text` into the entry and presses Return.
void enter(GuiHarness& h, double x, double y, const std::string& text) {
  h.double_click_at(x, y);
  h.type(text);
  h.key(SDLK_RETURN);
}

TEST(DialerEntry, TypedHoldIsStoredAsADragWouldStoreIt) {
  GuiHarness h;
  settle(h);
  ASSERT_EQ(h.rect(h.ids.hold_dialer).centre_x(), HOLD_X);
  ASSERT_EQ(h.rect(h.ids.hold_dialer).centre_y(), HOLD_Y);
  ASSERT_EQ(edited(h).hold, 0);
  enter(h, HOLD_X, HOLD_Y, "500");
  EXPECT_EQ(edited(h).hold, 500);
  EXPECT_EQ(h.gui.preview_countdown, 10);
  EXPECT_EQ(ui_open_entry(h.ui), 0u);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.hold_dialer).text, "H: 500");

  // Text that is not a number changes nothing and restarts no preview.
  h.passes(10);
  enter(h, HOLD_X, HOLD_Y, "abc");
  EXPECT_EQ(edited(h).hold, 500);
  EXPECT_EQ(h.gui.preview_countdown, 0);
  EXPECT_EQ(ui_open_entry(h.ui), 0u);

  // A Ctrl+click opens it too.
  h.queue_key_press(SDLK_LCTRL);
  h.click_at(HOLD_X, HOLD_Y);
  h.queue_key_release(SDLK_LCTRL);
  h.type("16001");
  h.key(SDLK_RETURN);
  EXPECT_EQ(edited(h).hold, 16000);
}

TEST(DialerEntry, TypedFrequencyIsLimitedToTheRangeAndCutToThreeDecimals) {
  struct Case {
    const char* typed;
    double stored;
    const char* shown;
  };
  // The default is 50.12454212 Hz; the range 0..800 at speed 16.
  const Case cases[] = {
      {"60", 60, "f: 60.000"},    {"60.12345", 60.123, "f: 60.123"}, {"900", 800, "f: 800.000"},
      {"-5", 0, "f: 0.000"},      {"abc", 50.12454212, "f: 50.124"}, {"", 50.12454212, "f: 50.124"},
  };
  for (const Case& c : cases) {
    GuiHarness h;
    h.pass();
    ASSERT_EQ(h.rect(h.ids.wave_freq_dialer).centre_x(), FREQ_X);
    ASSERT_EQ(h.rect(h.ids.wave_freq_dialer).centre_y(), FREQ_Y);
    ASSERT_EQ(wave_osc(h).frequency, 50.12454212);
    h.double_click_at(FREQ_X, FREQ_Y);
    if (*c.typed == '\0') {
      h.key(SDLK_BACKSPACE);  // the value shown is selected: this empties the entry
    } else {
      h.type(c.typed);
    }
    h.key(SDLK_RETURN);
    EXPECT_EQ(wave_osc(h).frequency, c.stored) << c.typed;
    h.pass();
    EXPECT_EQ(h.widget(h.ids.wave_freq_dialer).text, c.shown) << c.typed;
  }
}

TEST(DialerEntry, AClickElsewhereCancelsIt) {
  GuiHarness h;
  h.pass();
  h.double_click_at(HOLD_X, HOLD_Y);
  h.type("500");
  ASSERT_EQ(ui_open_entry(h.ui), h.ids.hold_dialer);
  h.click_at(AWAY_X, AWAY_Y);
  EXPECT_EQ(ui_open_entry(h.ui), 0u);
  h.key(SDLK_RETURN);
  EXPECT_EQ(edited(h).hold, 0);
}

// Escape cancels the entry however the window shell delivers it: neither
// the press, nor its repeats while held, nor its release ends the program.
// Only a new Escape, with no edit open, does.
TEST(DialerEntry, EscapeCancelsItAndOnlyTheNextEscapeEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void(GuiHarness&)> escape;
  };
  const Case cases[] = {
      {"tapped within one pass", [](GuiHarness& h) { h.key(SDLK_ESCAPE); }},
      {"held over passes with repeats",
       [](GuiHarness& h) {
         h.queue_key_press(SDLK_ESCAPE);
         h.pass();
         h.queue_key_repeat(SDLK_ESCAPE);
         h.pass();
         h.queue_key_repeat(SDLK_ESCAPE);
         h.queue_key_repeat(SDLK_ESCAPE);
         h.pass();
         h.queue_key_release(SDLK_ESCAPE);
         h.pass();
       }},
      {"pressed and repeated in one pass",
       [](GuiHarness& h) {
         h.queue_key_press(SDLK_ESCAPE);
         h.queue_key_repeat(SDLK_ESCAPE);
         h.pass();
         h.queue_key_release(SDLK_ESCAPE);
         h.pass();
       }},
      // The pass's keys were typed into the entry: "4" chooses no octave.
      {"in the pass of a typed key",
       [](GuiHarness& h) {
         h.queue_key_press(SDLK_4);
         h.queue_key_release(SDLK_4);
         h.queue_text("4");
         h.queue_key_press(SDLK_ESCAPE);
         h.queue_key_release(SDLK_ESCAPE);
         h.pass();
       }},
  };
  for (const Case& c : cases) {
    GuiHarness h;
    settle(h);
    h.double_click_at(HOLD_X, HOLD_Y);
    h.type("777");
    ASSERT_EQ(ui_open_entry(h.ui), h.ids.hold_dialer) << c.name;
    c.escape(h);
    EXPECT_FALSE(h.ended) << c.name;
    EXPECT_EQ(ui_open_entry(h.ui), 0u) << c.name;
    EXPECT_EQ(edited(h).hold, 0) << c.name;
    EXPECT_EQ(h.gui.preview_countdown, 0) << c.name;
    EXPECT_EQ(h.gui.octave[0], 0) << c.name;
    h.pass();
    EXPECT_EQ(h.widget(h.ids.hold_dialer).text, "H: 0") << c.name;

    // The keys are the program's again; Return has no entry to give.
    h.type("t");
    EXPECT_EQ(h.player.test_note[0], 6) << c.name;
    h.key(SDLK_RETURN);
    EXPECT_EQ(edited(h).hold, 0) << c.name;
    EXPECT_FALSE(h.ended) << c.name;

    h.key(SDLK_ESCAPE);
    EXPECT_TRUE(h.ended) << c.name;
  }
}

TEST(DialerEntry, KeysTypedIntoItReachNoPianoKeyAndNoTransport) {
  GuiHarness h;
  h.pass();
  h.player.row_pos = 5 << 16;
  h.double_click_at(HOLD_X, HOLD_Y);
  h.type("t");  // a piano key
  h.type(" ");  // Space
  h.type("4");  // an octave key
  h.key(SDLK_RETURN);
  EXPECT_EQ(h.player.test_note[0], 0);
  EXPECT_EQ(h.gui.octave[0], 0);
  EXPECT_FALSE(h.player.playing);
  EXPECT_EQ(h.player.row_pos, 5u << 16);  // Return only closed the entry
  EXPECT_EQ(edited(h).hold, 0);           // "t 4" is no number

  // Closed, the entry gives the keys back.
  h.type("t");
  EXPECT_EQ(h.player.test_note[0], 6);
  h.key(SDLK_RETURN);
  EXPECT_EQ(h.player.row_pos, 0u);
}

TEST(DialerDrag, ShiftDragOnFrequencyMovesATenthAsFarCutToItsDecimals) {
  GuiHarness h;
  h.pass();
  ASSERT_EQ(h.widget(h.ids.wave_freq_dialer).text, "f: 50.124");
  // 800 Hz in 300 px; with Shift a tenth of that, cut to 0.001.
  h.queue_key_press(SDLK_LSHIFT);
  h.drag(h.ids.wave_freq_dialer, 1);
  EXPECT_EQ(wave_osc(h).frequency, 50.390);
  h.queue_key_release(SDLK_LSHIFT);
  h.let_double_click_time_pass();
  h.drag(h.ids.wave_freq_dialer, 1);
  EXPECT_EQ(wave_osc(h).frequency, 53.056);
}

TEST(DialerWheel, OneNotchOnFrequencyMovesOneHertz) {
  GuiHarness h;
  h.pass();
  h.queue_wheel_at(FREQ_X, FREQ_Y, 1);
  h.pass();
  EXPECT_EQ(wave_osc(h).frequency, 51.124);
  h.queue_key_press(SDLK_LSHIFT);
  h.queue_wheel_at(FREQ_X, FREQ_Y, -1);
  h.pass();
  EXPECT_EQ(wave_osc(h).frequency, 51.123);
}

}  // namespace
