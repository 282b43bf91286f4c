// Escape as a musician meets it: it ends the program only when nothing is
// open or held. With a drop-down list open it closes the list; while the
// pointer drags a dialer or a slider it puts the old value back and ends the
// drag; a press that no pass has seen yet is cancelled before it clicks. The
// Escape that cancelled something owns its repeats and its release; only a
// new one, with nothing open, ends the program.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gui_harness.h"

namespace {

// In the canvas's margin, clear of every widget.
constexpr double AWAY_X = 1600, AWAY_Y = 825;

Instrument& edited(GuiHarness& h) {
  const uint16_t ch = h.player.selected_channel;
  return h.player.instruments[ch][h.player.selected_patch[ch]];
}

uint32_t slot(GuiHarness& h) { return h.gui.selected_slot[h.player.selected_channel]; }

// The waveform oscillator of the edited slot, which the first oscillator row edits.
Oscillator& wave_osc(GuiHarness& h) { return edited(h).oscillators[4 * slot(h) + 2]; }

// After start-up's first preview.
void settle(GuiHarness& h) {
  h.passes(10);
  ASSERT_EQ(h.gui.preview_countdown, 0);
}

// Escape held over three passes: its press, a repeat, its release. None of
// them may end the program.
void held_escape(GuiHarness& h, const std::string& what) {
  h.queue_key_press(SDLK_ESCAPE);
  h.pass();
  EXPECT_FALSE(h.ended) << what << ": the press";
  h.queue_key_repeat(SDLK_ESCAPE);
  h.queue_key_repeat(SDLK_ESCAPE);
  h.pass();
  EXPECT_FALSE(h.ended) << what << ": its repeats";
  h.queue_key_release(SDLK_ESCAPE);
  h.pass();
  EXPECT_FALSE(h.ended) << what << ": its release";
}

// The program's own keys work again, and a new Escape ends it.
void keys_are_the_programs_and_escape_quits(GuiHarness& h, const std::string& what) {
  h.type("t");
  EXPECT_EQ(h.player.test_note[h.player.selected_channel], 6) << what << ": \"t\" plays no F#-0";
  EXPECT_FALSE(h.ended) << what;
  h.key(SDLK_ESCAPE);
  EXPECT_TRUE(h.ended) << what << ": a new Escape with nothing open";
}

struct ListCase {
  const char* name;
  std::function<WidgetId(GuiHarness&)> list;
  std::function<int(GuiHarness&)> field;  // what the list chooses
};

const ListCase LIST_CASES[] = {
    {"waveform list", [](GuiHarness& h) { return h.ids.wave_wave_list; },
     [](GuiHarness& h) { return static_cast<int>(wave_osc(h).waveform); }},
    {"sequence list of voice 0's notes", [](GuiHarness& h) { return h.ids.sequence_lists[0]; },
     [](GuiHarness& h) { return static_cast<int>(h.player.track.patterns[0][0]); }},
    {"keyboard layout list", [](GuiHarness& h) { return h.ids.layout_list; },
     [](GuiHarness& h) { return static_cast<int>(h.gui.keyboard_layout); }},
    {"1/16 list", [](GuiHarness& h) { return h.ids.tick_scale_list; },
     [](GuiHarness& h) { return static_cast<int>(h.player.tick_scale); }},
};

// With the list open, the pointer resting on another item than the one
// shown, or pressing it and letting go there after Escape: the list closes,
// nothing is picked.
TEST(EscapeOnAnOpenList, ClosesItWithItsItemUnchangedAndTheNextEscapeQuits) {
  for (const bool item_pressed : {false, true}) {
    for (const ListCase& c : LIST_CASES) {
      const std::string what = std::string(c.name) + (item_pressed ? ", an item pressed" : "");
      GuiHarness h;
      settle(h);
      const WidgetId list = c.list(h);
      const int before = c.field(h);
      const int shown = h.widget(list).selected;
      h.click(list);
      const std::optional<Rect> item = ui_list_item_rect(h.ui, list, shown == 0 ? 1 : 0);  // another item
      ASSERT_TRUE(item) << what << ": the list did not open";
      if (item_pressed) {
        h.queue_press_at(item->centre_x(), item->centre_y());
      } else {
        h.queue_move_to(item->centre_x(), item->centre_y());
      }
      h.pass();

      held_escape(h, what);
      EXPECT_EQ(h.ui.open_list, 0u) << what;
      if (item_pressed) {
        h.queue_release_at(item->centre_x(), item->centre_y());
        h.pass();
      }
      EXPECT_EQ(c.field(h), before) << what;
      EXPECT_EQ(h.widget(list).selected, shown) << what;
      EXPECT_EQ(h.ui.open_list, 0u) << what;
      keys_are_the_programs_and_escape_quits(h, what);
    }
  }
}

struct DragCase {
  const char* name;
  std::function<WidgetId(GuiHarness&)> widget;
  std::function<double(GuiHarness&)> field;  // what it edits
};

// "f" and pw1 hold values that they show rounded (50.124 and 0.12): only the
// value the caller gave, put back as it was, restores them.
const DragCase DRAG_CASES[] = {
    {"\"H\" dialer", [](GuiHarness& h) { return h.ids.hold_dialer; },
     [](GuiHarness& h) { return static_cast<double>(edited(h).hold); }},
    {"waveform \"f\" dialer", [](GuiHarness& h) { return h.ids.wave_freq_dialer; },
     [](GuiHarness& h) { return wave_osc(h).frequency; }},
    {"cutoff slider", [](GuiHarness& h) { return h.ids.cutoff_slider; },
     [](GuiHarness& h) { return static_cast<double>(h.player.filter_cutoff); }},
    {"pw1 slider", [](GuiHarness& h) { return h.ids.pw1_slider; },
     [](GuiHarness& h) { return edited(h).pulsewidth_a[slot(h)]; }},
};

// A drag over several passes, then Escape while the pointer still holds the
// widget: alone in its poll, or after more of the drag's moves in the same
// poll. The value goes back; the moves and the release after change nothing.
TEST(EscapeDuringADrag, PutsBackThePressTimeValueAndTheReleaseChangesNothing) {
  for (const bool moves_in_escapes_poll : {false, true}) {
    for (const DragCase& c : DRAG_CASES) {
      const std::string what =
          std::string(c.name) + (moves_in_escapes_poll ? ", moves in Escape's poll" : "");
      GuiHarness h;
      edited(h).pulsewidth_a[slot(h)] = 0.123456789;
      settle(h);
      const WidgetId id = c.widget(h);
      const double before = c.field(h);
      const double shown = h.widget(id).value;
      const Rect r = h.rect(id);
      const double x = r.centre_x(), y = r.centre_y();
      h.press_and_hold(id, 10);
      h.queue_move_to(x + 25, y);
      h.pass();
      ASSERT_NE(c.field(h), before) << what << ": the drag changed nothing";

      if (moves_in_escapes_poll) h.queue_move_to(x + 40, y);
      h.queue_key_press(SDLK_ESCAPE);
      h.pass();
      EXPECT_FALSE(h.ended) << what;
      EXPECT_EQ(c.field(h), before) << what;

      h.queue_move_to(x + 60, y);
      h.queue_key_repeat(SDLK_ESCAPE);
      h.pass();
      h.queue_release_at(x + 60, y);
      h.queue_key_release(SDLK_ESCAPE);
      h.pass();
      EXPECT_FALSE(h.ended) << what;
      EXPECT_EQ(c.field(h), before) << what;
      EXPECT_EQ(h.widget(id).value, shown) << what;
      EXPECT_EQ(h.ui.pressed, Target{}) << what;
      keys_are_the_programs_and_escape_quits(h, what);
    }
  }
}

struct PendingCase {
  const char* name;
  std::function<Rect(GuiHarness&)> where;  // what the press lands on
  bool let_go;                             // released before Escape, in the same poll
  bool cancels;
  std::function<double(GuiHarness&)> state;  // what the press would change
};

const PendingCase PENDING_CASES[] = {
    {"a press on \"H\", moved", [](GuiHarness& h) { return h.rect(h.ids.hold_dialer); }, false, true,
     [](GuiHarness& h) { return static_cast<double>(edited(h).hold); }},
    {"a click on instrument button 3", [](GuiHarness& h) { return h.rect(h.ids.patch_buttons[3]); }, true,
     true,
     [](GuiHarness& h) { return static_cast<double>(h.player.selected_patch[h.player.selected_channel]); }},
    {"a click on the 1/16 list", [](GuiHarness& h) { return h.rect(h.ids.tick_scale_list); }, true, true,
     [](GuiHarness& h) { return static_cast<double>(h.ui.open_list); }},
    {"a press on nothing", [](GuiHarness&) { return Rect{AWAY_X, AWAY_Y, 0, 0}; }, false, false,
     [](GuiHarness&) { return 0.0; }},
};

// The main loop hands all of a poll's events to handle_window_event before
// the pass that gives the widgets its pointer events: a press earlier in
// Escape's poll has reached no widget yet. Escape cancels it before it does;
// one that hit nothing leaves nothing to cancel, and Escape quits.
TEST(EscapeAfterAPressInItsOwnPoll, CancelsThePressUnlessItHitNothing) {
  for (const PendingCase& c : PENDING_CASES) {
    GuiHarness h;
    settle(h);
    const double before = c.state(h);
    const Rect r = c.where(h);
    const double x = r.centre_x(), y = r.centre_y();
    h.queue_press_at(x, y);
    if (c.let_go) {
      h.queue_release_at(x, y);
    } else {
      h.queue_move_to(x + 30, y);
    }
    h.queue_key_press(SDLK_ESCAPE);
    h.pass();
    EXPECT_EQ(h.ended, !c.cancels) << c.name;
    if (!c.cancels) continue;

    h.queue_move_to(x + 60, y);
    h.queue_release_at(x + 60, y);
    h.queue_key_release(SDLK_ESCAPE);
    h.pass();
    EXPECT_FALSE(h.ended) << c.name;
    EXPECT_EQ(c.state(h), before) << c.name;
    keys_are_the_programs_and_escape_quits(h, c.name);
  }
}

}  // namespace
