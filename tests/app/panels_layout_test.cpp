// Every widget of the project bar and the instrument panels at its place:
// x from the canvas's inner left edge, y from the window's top (the inner
// area starts at 30), as the layout tables give them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_harness.h"
#include "layout_check.h"

namespace {

using Expected = ExpectedRect;
constexpr double TEXT = TEXT_WIDTH;

std::vector<Expected> expected_layout(const Ids& ids) {
  std::vector<Expected> table = {
      {"top_anchor", ids.top_anchor, 0, 30, 0, 24},
      {"name_frame", ids.name_frame, 0, 30, 200, 20},
      {"name_box", ids.name_box, 10, 30, 180, 20},
      {"load", ids.load_button, 254, 30, 80, 20},
      {"save", ids.save_button, 350, 30, 80, 20},
      {"export", ids.export_button, 446, 30, 80, 20},
      {"quant", ids.quant_dialer, 542, 30, 60, 20},
      {"sidreset", ids.sidreset_button, 678.8, 30, 80, 20},
      {"title", ids.title_text, 1382.8, 30, TEXT, 12},
      {"patch_label", ids.patch_label, 0, 70, TEXT, 16},
      {"scope_grid", ids.scope_grid, 602, 72, 960, 140},
      {"scope_plot", ids.scope_plot, 602, 72, 960, 140},
      {"attack", ids.attack_dialer, 0, 112, 40, 20},
      {"decay", ids.decay_dialer, 56, 112, 40, 20},
      {"sustain", ids.sustain_dialer, 112, 112, 40, 20},
      {"release", ids.release_dialer, 168, 112, 40, 20},
      {"hold", ids.hold_dialer, 224, 112, 80, 20},
      {"patch_copy", ids.patch_copy_button, 336, 112, 50, 20},
      {"patch_paste", ids.patch_paste_button, 402, 112, 50, 20},
      {"slot_copy", ids.slot_copy_button, 118, 202, 50, 20},
      {"slot_paste", ids.slot_paste_button, 184, 202, 50, 20},
      {"mode_a", ids.mode_a_list, 380, 267, 41, 20},
      {"note_a", ids.note_a_list, 429, 267, 30, 20},
      {"octave_a", ids.octave_a_list, 459, 267, 20, 20},
      {"mode_b", ids.mode_b_list, 495, 267, 41, 20},
      {"note_b", ids.note_b_list, 544, 267, 34, 20},
      {"octave_b", ids.octave_b_list, 578, 267, 20, 20},
      {"vibrato", ids.vibrato_slider, 380, 297, 100, 20},
      {"pw1", ids.pw1_slider, 380, 327, 100, 20},
      {"pw2", ids.pw2_slider, 496, 327, 100, 20},
      {"cutoff", ids.cutoff_slider, 916, 297, 200, 20},
      {"resonance", ids.resonance_slider, 916, 327, 100, 20},
  };
  const double patch_x[16] = {80, 102, 124, 146, 172, 194, 216, 238, 264, 286, 308, 330, 356, 378, 400, 422};
  for (size_t i = 0; i < 16; ++i) {
    table.push_back({"patch_button " + std::to_string(i), ids.patch_buttons[i], patch_x[i], 72, 20, 20});
  }
  for (size_t k = 0; k < 4; ++k) {
    table.push_back({"osc_map_list " + std::to_string(k), ids.osc_map_lists[k], 56.0 * k, 142, 40, 20});
    table.push_back({"slot_toggle " + std::to_string(k), ids.slot_toggles[k], 22.0 * k, 202, 20, 20});
    table.push_back({"wave_a " + std::to_string(k), ids.wave_a_toggles[k], 380 + 22.0 * k, 237, 20, 20});
    table.push_back({"wave_b " + std::to_string(k), ids.wave_b_toggles[k], 494.8 + 22.0 * k, 237, 20, 20});
    table.push_back(
        {"filter_label " + std::to_string(k), ids.filter_labels[k], 826, 237 + 30.0 * k, TEXT, 14});
  }
  for (size_t i = 0; i < 3; ++i) {
    table.push_back(
        {"filter_voice " + std::to_string(i), ids.filter_voice_toggles[i], 916 + 22.0 * i, 237, 20, 20});
    table.push_back(
        {"filter_type " + std::to_string(i), ids.filter_type_toggles[i], 916 + 22.0 * i, 267, 20, 20});
  }
  struct Row {
    const char* name;
    double y;
    WidgetId list, freq, ticks, ratio;
  };
  const Row rows[] = {
      {"wave", 237, ids.wave_wave_list, ids.wave_freq_dialer, ids.wave_ticks_dialer, ids.wave_ratio_slider},
      {"pitch", 267, ids.pitch_wave_list, ids.pitch_freq_dialer, ids.pitch_ticks_dialer,
       ids.pitch_ratio_slider},
      {"vibrato", 297, ids.vibrato_wave_list, ids.vibrato_freq_dialer, ids.vibrato_ticks_dialer,
       ids.vibrato_ratio_slider},
      {"pulse", 327, ids.pulse_wave_list, ids.pulse_freq_dialer, ids.pulse_ticks_dialer,
       ids.pulse_ratio_slider},
  };
  for (const Row& row : rows) {
    const std::string name = row.name;
    table.push_back({name + " wave_list", row.list, 0, row.y, 40, 20});
    table.push_back({name + " freq_dialer", row.freq, 56, row.y, 100, 20});
    table.push_back({name + " ticks_dialer", row.ticks, 172, row.y, 60, 20});
    table.push_back({name + " ratio_slider", row.ratio, 248, row.y, 100, 20});
  }
  return table;
}

TEST(PanelsLayout, EveryWidgetAtItsPlace) {
  GuiHarness h;
  h.pass();
  expect_layout(h, expected_layout(h.ids));
}

// The status text of a failed LOAD sits in the gap under the bar and moves
// nothing; it goes when the next LOAD succeeds.
TEST(PanelsLayout, StatusTextMovesNoWidget) {
  GuiHarness h;
  h.pass();
  h.gui.status = {std::string(400, 'x') + " at line 1 column 4", true, {}};
  h.pass();
  ASSERT_TRUE(h.was_set(h.ids.status_text));
  const Rect status = h.rect(h.ids.status_text);
  EXPECT_EQ(status.x, h.rect(h.ids.load_button).x);
  EXPECT_GE(status.y, h.rect(h.ids.load_button).bottom());
  EXPECT_LE(status.bottom(), h.rect(h.ids.patch_label).y);
  EXPECT_LE(status.right(), h.ui.inner.right());
  const std::string shown = h.widget(h.ids.status_text).text;
  EXPECT_NE(shown.find("..."), std::string::npos);
  EXPECT_TRUE(shown.ends_with(" at line 1 column 4"));

  for (const Expected& e : expected_layout(h.ids)) {
    SCOPED_TRACE(e.name);
    EXPECT_NEAR(h.rect(e.id).x - INNER_LEFT, e.x, 1e-9);
    EXPECT_NEAR(h.rect(e.id).y, e.y, 1e-9);
  }
}

}  // namespace
