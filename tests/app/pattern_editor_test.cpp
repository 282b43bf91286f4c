// The pattern editor on a real player: song positions and the song-range
// frame, the voice clipboard, voice selection, mute toggles, sequence lists,
// cell clicks with and without Shift, and what a hand-edited song shows.

#include <gtest/gtest.h>

#include "gui_harness.h"

namespace {

constexpr Color LIGHT_BLUE = rgb(114, 159, 207);

double inner_x(const Rect& r) { return r.x - 30; }

struct PatternEditor : ::testing::Test {
  GuiHarness h;
  void SetUp() override { h.pass(); }

  WidgetId cell(int row, int column) const { return h.ids.cell_toggles[64 * row + column]; }
  // Note row of voice v is row 2v, its instrument row 2v + 1.
  WidgetId note_cell(int v, int column) const { return cell(2 * v, column); }
  WidgetId patch_cell(int v, int column) const { return cell(2 * v + 1, column); }

  void set_notes(int v, std::initializer_list<int8_t> values) {
    int step = 0;
    for (int8_t x : values) h.player.set_note(v, step++, x);
  }
  void set_patches(int v, std::initializer_list<int8_t> values) {
    int step = 0;
    for (int8_t x : values) h.player.set_patch(v, step++, x);
  }
  std::vector<int8_t> notes(int v, int count) const {
    std::vector<int8_t> out;
    for (int step = 0; step < count; ++step) out.push_back(h.player.get_note(v, step));
    return out;
  }
  std::vector<int8_t> patches(int v, int count) const {
    std::vector<int8_t> out;
    for (int step = 0; step < count; ++step) out.push_back(h.player.get_patch(v, step));
    return out;
  }
  // Clicks with a Shift key held (the left one unless named), as the main
  // loop reports it.
  void shift_click(WidgetId id, SDL_Keycode shift = SDLK_LSHIFT) {
    h.queue_key_press(shift);
    h.pass();
    h.click(id);
    h.queue_key_release(shift);
    h.pass();
  }
};

TEST_F(PatternEditor, DefaultProject) {
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(h.widget(h.ids.position_buttons[i]).color, i == 0 ? LIGHT_BLUE : rgb(186, 189, 182)) << i;
  }
  EXPECT_FALSE(h.was_set(h.ids.song_range_box));
  EXPECT_EQ(h.widget(h.ids.pattern_label).text, "Pattern:");
  EXPECT_EQ(h.widget(h.ids.voice_bars[0]).color, LIGHT_BLUE);
  EXPECT_EQ(h.widget(h.ids.voice_bars[1]).color, rgb(46, 52, 54));
  for (int v = 0; v < 3; ++v) EXPECT_TRUE(h.widget(h.ids.voice_toggles[v]).on);
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(h.widget(h.ids.sequence_lists[r]).text, "00");
    EXPECT_EQ(inner_x(h.rect(h.ids.play_markers[r])), 78);
    for (int c = 0; c < 64; ++c) {
      EXPECT_FALSE(h.widget(cell(r, c)).on);
      EXPECT_EQ(h.widget(cell(r, c)).text, "");
    }
  }
  EXPECT_EQ(h.widget(h.ids.note_text).text, "Note: C-0 ");
  EXPECT_EQ(h.widget(h.ids.pattern_copy_button).text, "COPY");
  EXPECT_EQ(h.widget(h.ids.pattern_paste_button).text, "PASTE");
}

TEST_F(PatternEditor, SongRangeFrameSurroundsTheRangesButtons) {
  struct Case {
    uint32_t start, end;
    Rect inner;  // x from the inner left edge; y from the top of the position buttons
  };
  const Case cases[] = {
      {3, 4, {144, -4, 50, 28}},
      {0, 0, {78, -4, 24, 28}},
      {0, 63, {78, -4, 24 + 1464, 28}},
      {10, 5, {78 + 228, -4, 24, 28}},  // an end before the start: the start alone plays
      {60, 900, {78 + 1398, -4, 24 + 66, 28}},
  };
  h.player.song_mode = true;
  for (const Case& c : cases) {
    h.player.start_pattern = c.start;
    h.player.end_pattern = c.end;
    h.pass();
    const Rect frame = h.rect(h.ids.song_range_box);
    const double buttons_y = h.rect(h.ids.position_buttons[0]).y;
    EXPECT_EQ((Rect{inner_x(frame), frame.y - buttons_y, frame.w, frame.h}), c.inner)
        << c.start << ".." << c.end;
    EXPECT_EQ(h.widget(h.ids.song_range_box).color, rgb(237, 212, 0));
  }
  h.player.start_pattern = 64;
  h.pass();
  EXPECT_FALSE(h.was_set(h.ids.song_range_box));
}

TEST_F(PatternEditor, PositionButtonChoosesTheSongPosition) {
  h.player.track.patterns[17][0] = 4;
  h.player.track.sequences[0][4][0] = 26;
  h.click(h.ids.position_buttons[17]);
  EXPECT_EQ(h.player.current_pattern, 17u);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.position_buttons[17]).color, LIGHT_BLUE);
  EXPECT_EQ(h.widget(h.ids.sequence_lists[0]).text, "04");
  EXPECT_EQ(h.widget(note_cell(0, 0)).text, "D-2");
}

TEST_F(PatternEditor, PlayMarkerFramesTheRowBeingPlayed) {
  h.player.row_pos = (42u << 16) + 0x8000;  // row 42 and a half
  h.pass();
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(inner_x(h.rect(h.ids.play_markers[r])), 78 + 22 * 42 + 4 * 10 + 6 * 2) << r;
  }
  h.player.row_pos = ((64u + 5u) << 16);
  h.pass();
  EXPECT_EQ(inner_x(h.rect(h.ids.play_markers[0])), 78 + 22 * 5 + 4);
}

TEST_F(PatternEditor, ACellClickSelectsItsVoiceAndWritesTheTestNote) {
  h.player.test_note = {12, 24, 36};
  h.gui.preview_countdown = 0;
  h.click(note_cell(2, 5));  // the cell lies on voice 2's bar and gets the click
  EXPECT_EQ(h.player.selected_channel, 2);
  EXPECT_EQ(h.gui.preview_countdown, 10);
  EXPECT_EQ(h.player.get_note(2, 5), 36);
  h.pass();
  EXPECT_TRUE(h.widget(note_cell(2, 5)).on);
  EXPECT_EQ(h.widget(note_cell(2, 5)).text, "C-3");
  EXPECT_EQ(h.widget(h.ids.voice_bars[2]).color, LIGHT_BLUE);
  EXPECT_EQ(h.widget(h.ids.voice_bars[0]).color, rgb(46, 52, 54));

  h.gui.preview_countdown = 0;
  h.click(note_cell(2, 6));  // the voice already selected
  EXPECT_EQ(h.player.get_note(2, 6), 36);
  EXPECT_EQ(h.gui.preview_countdown, 0);

  h.click(note_cell(2, 5));  // a filled cell is emptied
  EXPECT_EQ(h.player.get_note(2, 5), -1);
}

TEST_F(PatternEditor, VoiceBarSelectsTheVoice) {
  h.gui.preview_countdown = 0;
  h.click(h.ids.voice_bars[0]);
  EXPECT_EQ(h.player.selected_channel, 0);
  EXPECT_EQ(h.gui.preview_countdown, 0);
  h.click(h.ids.voice_bars[1]);
  EXPECT_EQ(h.player.selected_channel, 1);
  EXPECT_EQ(h.gui.preview_countdown, 10);
  h.player.test_note[1] = 95;
  h.pass();
  EXPECT_EQ(h.widget(h.ids.note_text).text, "Note: B-7 ");
}

TEST_F(PatternEditor, InstrumentCellTakesTheVoicesInstrument) {
  h.player.selected_patch[1] = 15;
  h.click(patch_cell(1, 0));
  EXPECT_EQ(h.player.get_patch(1, 0), 15);
  h.pass();
  EXPECT_EQ(h.widget(patch_cell(1, 0)).text, "15");
}

TEST_F(PatternEditor, ShiftClickFillsTheRunToTheLeftInANoteRow) {
  set_notes(0, {7, 7, -1, -1, -1});
  h.player.test_note[0] = 40;
  shift_click(note_cell(0, 4));
  EXPECT_EQ(notes(0, 6), (std::vector<int8_t>{7, 7, 40, 40, 40, -1}));
  shift_click(note_cell(0, 1));
  EXPECT_EQ(notes(0, 6), (std::vector<int8_t>{-1, -1, 40, 40, 40, -1}));
  // Without Shift only the clicked cell changes.
  h.click(note_cell(0, 4));
  EXPECT_EQ(notes(0, 6), (std::vector<int8_t>{-1, -1, 40, 40, -1, -1}));
}

TEST_F(PatternEditor, ShiftFillStopsAtTheFirstCellThatDiffers) {
  // Cell 0 holds the clicked cell's value again, beyond the 7 that ends the run.
  set_notes(0, {-1, 7, -1, -1, -1});
  h.player.test_note[0] = 40;
  shift_click(note_cell(0, 4));
  EXPECT_EQ(notes(0, 6), (std::vector<int8_t>{-1, 7, 40, 40, 40, -1}));
}

TEST_F(PatternEditor, RightShiftFillsNothing) {
  set_notes(0, {-1, -1, -1});
  h.player.test_note[0] = 40;
  shift_click(note_cell(0, 2), SDLK_RSHIFT);
  EXPECT_EQ(notes(0, 4), (std::vector<int8_t>{-1, -1, 40, -1}));
}

TEST_F(PatternEditor, ShiftClickFillsTheRunToTheLeftInAnInstrumentRow) {
  set_patches(0, {3, 3, 3, -1, -1});
  set_notes(0, {-1, -1, -1, -1, -1});
  h.player.selected_patch[0] = 5;
  shift_click(patch_cell(0, 4));
  EXPECT_EQ(patches(0, 6), (std::vector<int8_t>{3, 3, 3, 5, 5, -1}));
  shift_click(patch_cell(0, 2));
  EXPECT_EQ(patches(0, 6), (std::vector<int8_t>{-1, -1, -1, 5, 5, -1}));
  EXPECT_EQ(notes(0, 6), (std::vector<int8_t>(6, -1)));  // only the clicked row
}

TEST_F(PatternEditor, CopyAndPasteTheSelectedVoice) {
  // Before any copy, a paste empties both rows.
  set_notes(0, {1, 2, 3});
  set_patches(0, {4, 5});
  h.player.set_note(0, 63, 9);
  h.click(h.ids.pattern_paste_button);
  EXPECT_EQ(notes(0, 64), std::vector<int8_t>(64, -1));
  EXPECT_EQ(patches(0, 64), std::vector<int8_t>(64, -1));

  set_notes(0, {1, 2, 3});
  set_patches(0, {4, 5});
  h.click(h.ids.pattern_copy_button);
  h.click(h.ids.voice_bars[1]);
  h.player.track.patterns[0][1] = 6;  // voice 1 plays another sequence
  h.click(h.ids.pattern_paste_button);
  EXPECT_EQ(h.player.track.sequences[1][6][2], 3);
  EXPECT_EQ(patches(1, 3), (std::vector<int8_t>{4, 5, -1}));
  EXPECT_EQ(notes(0, 3), (std::vector<int8_t>{1, 2, 3}));
}

TEST_F(PatternEditor, SequenceListChoosesTheSequenceAndShowsItInTheSamePass) {
  h.player.track.patches[1][5][0] = 7;
  h.gui.preview_countdown = 0;
  h.pick(h.ids.sequence_lists[3], 5);  // voice 1's instrument row
  EXPECT_EQ(h.player.track.patch_patterns[0][1], 5);
  EXPECT_EQ(h.player.track.patterns[0][1], 0);
  EXPECT_EQ(h.player.selected_channel, 1);
  EXPECT_EQ(h.gui.preview_countdown, 10);
  EXPECT_EQ(h.widget(patch_cell(1, 0)).text, "7");
  EXPECT_TRUE(h.widget(patch_cell(1, 0)).on);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.sequence_lists[3]).text, "05");
}

TEST_F(PatternEditor, MuteToggle) {
  h.click(h.ids.voice_toggles[1]);
  EXPECT_TRUE(h.player.muted[1]);
  EXPECT_FALSE(h.player.muted[0]);
  h.pass();
  EXPECT_FALSE(h.widget(h.ids.voice_toggles[1]).on);
  h.pass();
  EXPECT_FALSE(h.widget(h.ids.voice_toggles[1]).on);
  h.click(h.ids.voice_toggles[1]);
  EXPECT_FALSE(h.player.muted[1]);
}

TEST_F(PatternEditor, AHandEditedSongShowsWhatExists) {
  // A sequence number beyond the lists and one below zero name no sequence.
  h.player.track.patterns[0][0] = 40;
  h.player.track.patch_patterns[0][0] = -3;
  // A sequence shorter than a pattern.
  h.player.track.sequences[1][0].resize(10);
  h.player.track.sequences[1][0][9] = 120;
  h.pass();
  EXPECT_EQ(h.widget(h.ids.sequence_lists[0]).selected, -1);
  EXPECT_EQ(h.widget(h.ids.sequence_lists[1]).selected, -1);
  EXPECT_EQ(h.widget(note_cell(0, 0)).text, "");
  EXPECT_EQ(h.widget(note_cell(1, 9)).text, "C-10");
  EXPECT_FALSE(h.widget(note_cell(1, 10)).on);
  shift_click(note_cell(0, 63));
  shift_click(note_cell(1, 63));
  EXPECT_EQ(h.player.track.sequences[1][0].size(), 10u);

  // A position beyond the song order.
  h.player.current_pattern = 200;
  h.pass();
  EXPECT_EQ(h.widget(h.ids.sequence_lists[2]).selected, -1);
  h.pick(h.ids.sequence_lists[2], 3);
  h.click(h.ids.pattern_copy_button);
  h.click(h.ids.pattern_paste_button);
  h.click(note_cell(0, 0));
  EXPECT_EQ(h.player.track.patterns.size(), 64u);
  EXPECT_EQ(h.player.track.patterns[0][1], 0);
}

}  // namespace
