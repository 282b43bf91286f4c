// Every widget of the tempo bar, the pattern editor and the keyboard panel at
// its place: x from the canvas's inner left edge, y from the window's top, as
// the layout tables give them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_harness.h"
#include "layout_check.h"

namespace {

using Expected = ExpectedRect;
constexpr double TEXT = TEXT_WIDTH;

// The tempo bar's anchor lies 25 px below the pulse-width oscillator's list
// (its bottom at 347) and is 20 px high; the pattern editor counts from the
// anchor's bottom edge.
constexpr double ANCHOR_Y = 347 + 25;
constexpr double BELOW_ANCHOR = ANCHOR_Y + 20;

// Column i of the position buttons and cells, from the first column.
constexpr double col(int i) { return 22 * i + 4 * (i / 4) + 6 * (i / 16); }
static_assert(col(1) == 22 && col(4) == 92 && col(16) == 374 && col(63) == 1464);

std::vector<Expected> tempo_bar_layout(const Ids& ids, bool song_mode) {
  std::vector<Expected> table = {
      {"tempo_anchor", ids.tempo_anchor, 0, ANCHOR_Y, 0, 20},
      {"speed", ids.speed_dialer, 0, ANCHOR_Y, 40, 20},
      {"bpm", ids.bpm_dialer, 56, ANCHOR_Y, 100, 20},
      {"ticks", ids.ticks_dialer, 172, ANCHOR_Y, 100, 20},
      {"tick_scale", ids.tick_scale_list, 288, ANCHOR_Y, 100, 20},
      {"play_mode", ids.play_mode_button, 452, ANCHOR_Y, 88, 20},
  };
  if (song_mode) {
    table.push_back({"start", ids.start_dialer, 572, ANCHOR_Y, 36, 20});
    table.push_back({"end", ids.end_dialer, 624, ANCHOR_Y, 36, 20});
  } else {
    table.push_back({"ins", ids.ins_button, 572, ANCHOR_Y, 50, 20});
    table.push_back({"del", ids.del_button, 638, ANCHOR_Y, 50, 20});
    table.push_back({"order_copy", ids.order_copy_button, 720, ANCHOR_Y, 50, 20});
    table.push_back({"order_paste", ids.order_paste_button, 786, ANCHOR_Y, 50, 20});
  }
  return table;
}

std::vector<Expected> pattern_editor_layout(const Ids& ids) {
  const double y = BELOW_ANCHOR;
  std::vector<Expected> table = {
      {"pattern_label", ids.pattern_label, 0, y + 18, TEXT, 16},
      {"pattern_copy", ids.pattern_copy_button, 80, y + 52, 50, 20},
      {"pattern_paste", ids.pattern_paste_button, 146, y + 52, 50, 20},
      {"note_text", ids.note_text, 0, y + 306, TEXT, 12},
  };
  for (int i = 0; i < 64; ++i) {
    table.push_back({"position " + std::to_string(i), ids.position_buttons[i], 80 + col(i), y + 18, 20, 20});
  }
  for (int v = 0; v < 3; ++v) {
    const std::string voice = "voice " + std::to_string(v);
    table.push_back({voice + " bar", ids.voice_bars[v], -30, y + 78 + 72 * v, 1632, 68});
    table.push_back({voice + " toggle", ids.voice_toggles[v], 0, y + 88 + 72 * v, 20, 20});
    for (int p = 0; p < 2; ++p) {
      const int r = 2 * v + p;
      const double row_y = y + 88 + 72 * v + 28 * p;
      const std::string row = "row " + std::to_string(r);
      table.push_back({row + " marker", ids.play_markers[r], 78, row_y - 2, 24, 24});
      table.push_back({row + " list", ids.sequence_lists[r], 36, row_y, 30, 20});
      for (int c = 0; c < 64; ++c) {
        table.push_back(
            {row + " cell " + std::to_string(c), ids.cell_toggles[64 * r + c], 80 + col(c), row_y, 20, 20});
      }
    }
  }
  return table;
}

std::vector<Expected> keyboard_panel_layout(const Ids& ids, double note_text_width) {
  const double keys_y = BELOW_ANCHOR + 306 + 12 + 8;
  std::vector<Expected> table = {
      {"layout_list", ids.layout_list, note_text_width + 40, BELOW_ANCHOR + 290 + 8, 100, 20},
  };
  const double offsets[12] = {0, 28, 56, 84, 112, 140, 168, 14, 42, 98, 126, 154};
  for (int o = 0; o < 8; ++o) {
    for (int j = 0; j < 12; ++j) {
      const bool black = j >= 7;
      table.push_back({"piano key " + std::to_string(12 * o + j), ids.piano_keys[12 * o + j],
                       196 * o + offsets[j], keys_y, 24, black ? 60.0 : 100.0});
    }
  }
  return table;
}

TEST(SongPanelsLayout, EveryWidgetAtItsPlaceInLoopMode) {
  GuiHarness h;
  h.pass();
  EXPECT_EQ(h.rect(h.ids.tempo_anchor).y, h.rect(h.ids.pulse_wave_list).bottom() + 25);
  expect_layout(h, tempo_bar_layout(h.ids, false));
  expect_layout(h, pattern_editor_layout(h.ids));
  expect_layout(h, keyboard_panel_layout(h.ids, h.rect(h.ids.note_text).w));
  EXPECT_GT(h.rect(h.ids.note_text).w, 0);
  EXPECT_GT(h.rect(h.ids.pattern_label).w, 0);
}

TEST(SongPanelsLayout, SongModeShowsTheRangeDialersAndFrame) {
  GuiHarness h;
  h.player.song_mode = true;
  h.player.start_pattern = 3;
  h.player.end_pattern = 4;
  h.pass();
  expect_layout(h, tempo_bar_layout(h.ids, true));
  expect_layout(h, {{"song_range", h.ids.song_range_box, 78 + col(3), BELOW_ANCHOR + 14, 50, 28}});
  for (WidgetId id :
       {h.ids.ins_button, h.ids.del_button, h.ids.order_copy_button, h.ids.order_paste_button}) {
    EXPECT_FALSE(h.was_set(id));
  }
}

}  // namespace
