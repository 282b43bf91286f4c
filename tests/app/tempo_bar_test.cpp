// The tempo bar on a real player: the three tempo dialers and their
// derived timing to the last bit, the row length, the Song/Loop switch, the
// song range and the song order buttons.

#include <gtest/gtest.h>

#include "gui_harness.h"

namespace {

// The timing as the tempo bar derives it, written out operation by operation.
struct Timing {
  double ticks_per_second;
  double ticks_per_row;
  // 256 * 256 divided by the ticks of a row: 65536 / 70 gives 936.2285..., 65536 / 800 gives
  // 81.92.
  double row_step_exact;
  // The exact step with its fraction dropped, not rounded: 1872.457 becomes 1872. At one tick per
  // row it is 65536, one more than 16 bits can hold.
  uint32_t row_step;
};

// Takes the tempo from the player as it stands, so call it before dialling if the dial could
// change the tempo. Speed 8 at the default 171.856 BPM gives 400.996 ticks per second; a quarter
// of a beat at that rate is 35 ticks.
Timing after_speed(const SidPlayer& p, uint8_t speed) {
  Timing t{};
  t.ticks_per_second = speed * 50.12454212;
  t.ticks_per_row = ((1 / (p.bpm / 60)) * t.ticks_per_second) * 0.25;
  t.row_step_exact = ((1 / t.ticks_per_row) * 256) * 256;
  t.row_step = static_cast<uint32_t>(t.row_step_exact);
  return t;
}

// Here the tick rate comes from the player and the tempo is the new value, so a speed change has
// to be made before this call. At speed 16, 120 BPM gives 0.5 * 801.993 * 0.25, about 100.25 ticks
// per row.
Timing after_bpm(const SidPlayer& p, double v) {
  Timing t{};
  t.ticks_per_second = p.ticks_per_second;
  t.ticks_per_row = ((1 / (v / 60)) * p.ticks_per_second) * 0.25;
  t.row_step_exact = ((1 / t.ticks_per_row) * 256) * 256;
  t.row_step = static_cast<uint32_t>(t.row_step_exact);
  return t;
}

// EXPECT_EQ compares doubles without tolerance, so a result that differs in its last bit fails.
void expect_timing(const SidPlayer& p, const Timing& t) {
  EXPECT_EQ(p.ticks_per_second, t.ticks_per_second);
  EXPECT_EQ(p.ticks_per_row, t.ticks_per_row);
  EXPECT_EQ(p.row_step_exact, t.row_step_exact);
  EXPECT_EQ(p.row_step, t.row_step);
}

// The pass in SetUp gives the widgets their records, so a test body can read them at once. A
// fixture that overrides SetUp has to run a pass itself.
struct TempoBar : ::testing::Test {
  GuiHarness h;
  void SetUp() override { h.pass(); }
};

TEST_F(TempoBar, DefaultProjectShowsItsTempoAndTheLoopButtons) {
  EXPECT_EQ(h.widget(h.ids.speed_dialer).value, 16);
  EXPECT_EQ(h.widget(h.ids.speed_dialer).text, "x: 16");
  // The text cuts the decimals instead of rounding: 171.8555... would round to 171.9.
  EXPECT_EQ(h.widget(h.ids.bpm_dialer).text, "BPM: 171.8");
  EXPECT_EQ(h.widget(h.ids.ticks_dialer).text, "1/16: 70.00");
  EXPECT_EQ(h.widget(h.ids.tick_scale_list).text, "1/16");
  const WidgetRecord& mode = h.widget(h.ids.play_mode_button);
  EXPECT_EQ(mode.text, "Loop");
  EXPECT_EQ(mode.color, rgb(52, 101, 164));
  const std::pair<WidgetId, const char*> buttons[] = {{h.ids.ins_button, "INS"},
                                                      {h.ids.del_button, "DEL"},
                                                      {h.ids.order_copy_button, "COPY"},
                                                      {h.ids.order_paste_button, "PASTE"}};
  for (const auto& [id, label] : buttons) EXPECT_EQ(h.widget(id).text, label);
  EXPECT_EQ(h.widget(h.ids.del_button).color, rgb(204, 0, 0));
  // The range dialers belong to song mode. In loop mode, where the default project starts, the
  // song order buttons are set and these are not.
  EXPECT_FALSE(h.was_set(h.ids.start_dialer));
  EXPECT_FALSE(h.was_set(h.ids.end_dialer));
}

TEST_F(TempoBar, SpeedKeepsTheTempoAndDerivesTheTicks) {
  // Worked out before the dial, from the state that the dialer will start from.
  const Timing expected = after_speed(h.player, 8);
  h.dial(h.ids.speed_dialer, 8);
  EXPECT_EQ(h.player.player_speed, 8);
  expect_timing(h.player, expected);
  EXPECT_EQ(h.player.ticks_per_second, 400.99633696);
  EXPECT_EQ(h.player.ticks_per_row, 35.0);
  EXPECT_EQ(h.player.row_step_exact, 1872.4571428571428);
  EXPECT_EQ(h.player.row_step, 1872u);
  // Same bits as before the dial: the tempo is not derived back from the new ticks, which could
  // round it differently.
  EXPECT_EQ(h.player.bpm, 171.85557298285715);
}

TEST_F(TempoBar, BpmKeepsTheSpeedAndDerivesTheTicks) {
  for (double bpm : {120.0, 62.5, 200.0, 133.3}) {
    const Timing expected = after_bpm(h.player, bpm);
    h.dial(h.ids.bpm_dialer, bpm);
    EXPECT_EQ(h.player.bpm, bpm);
    EXPECT_EQ(h.player.player_speed, 16);
    expect_timing(h.player, expected);
    // Lets the widgets show the stored tempo before the next one is dialled.
    h.pass();
  }
}

TEST_F(TempoBar, TicksPerRowDeriveTheTempoBack) {
  struct Case {
    double ticks;
    double bpm;
    double row_step_exact;
    uint32_t row_step;
  };
  // The tempo is ticks per second * 60 / (4 * ticks): 801.993 * 60 / 3200 is about 15.04 for 800
  // ticks. That lies below the BPM dialer's lower end of 62.5 and is still stored as derived.
  const Case cases[] = {
      {800, 15.037362636000001, 81.92, 81},
      {70, 171.85557298285715, 936.2285714285714, 936},
      {1, (1 / ((4 * 1.0) / 801.99267392)) * 60, 65536, 65536},
  };
  for (const Case& c : cases) {
    h.dial(h.ids.ticks_dialer, c.ticks);
    EXPECT_EQ(h.player.ticks_per_row, c.ticks);
    EXPECT_EQ(h.player.bpm, c.bpm) << c.ticks;
    EXPECT_EQ(h.player.row_step_exact, c.row_step_exact) << c.ticks;
    EXPECT_EQ(h.player.row_step, c.row_step) << c.ticks;
    // Still speed 16 * 50.12454212: dialling the ticks moves the tempo, not the tick rate.
    EXPECT_EQ(h.player.ticks_per_second, 801.99267392);
    h.pass();
  }
  // About 12030 BPM: stored as derived, shown at the dialer's end.
  EXPECT_EQ(h.widget(h.ids.bpm_dialer).value, 200);
}

// At these values any other order of the operations (60 / bpm for
// 1 / (bpm / 60), a division for the product, 15 x ... / v) differs in the
// last bit.
TEST_F(TempoBar, DerivationsKeepTheirOperationOrderToTheLastBit) {
  h.dial(h.ids.bpm_dialer, 64.6);
  EXPECT_EQ(h.player.bpm, 64.6);
  expect_timing(h.player, {801.99267392, 186.22120911455107, 351.92554227100175, 351});
  h.pass();
  // The tempo of 64.6 carries over, so this checks the speed derivation with a tempo other than
  // the default.
  h.dial(h.ids.speed_dialer, 7);
  EXPECT_EQ(h.player.bpm, 64.6);
  expect_timing(h.player, {350.87179484, 81.47177898761609, 804.4012394765755, 804});
  h.pass();
  // Back to 801.99267392 ticks per second, which the ticks dialer's derivation below starts from.
  h.dial(h.ids.speed_dialer, 16);
  h.pass();
  h.dial(h.ids.ticks_dialer, 1.05);
  EXPECT_EQ(h.player.bpm, 11457.038198857144);
  expect_timing(h.player, {801.99267392, 1.05, 62415.23809523809, 62415});
}

TEST_F(TempoBar, TimingFarOutsideTheDialersShowsAtTheirEnds) {
  // Speed 1 with 800 ticks per row brings the tempo down to about 0.94 BPM. Speed 24 keeps that
  // tempo, so the ticks grow 24 times to 19200, and 65536 / 19200 = 3.41 leaves a step of 3.
  h.dial(h.ids.speed_dialer, 1);
  h.dial(h.ids.ticks_dialer, 800);
  h.pass();
  h.dial(h.ids.speed_dialer, 24);
  EXPECT_EQ(h.player.ticks_per_row, 19200.0);
  EXPECT_EQ(h.player.row_step, 3u);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.ticks_dialer).value, 800);
  EXPECT_EQ(h.widget(h.ids.bpm_dialer).value, 62.5);
  // Pressing a dialer without dialling leaves the stored value alone.
  h.click(h.ids.ticks_dialer);
  h.click(h.ids.bpm_dialer);
  EXPECT_EQ(h.player.ticks_per_row, 19200.0);
  EXPECT_LT(h.player.bpm, 62.5);
}

TEST_F(TempoBar, RowLengthSetsTheTickScaleAndRestartsThePreview) {
  // Cleared first, so that the 10 below can only come from the pick.
  h.gui.preview_countdown = 0;
  h.pick(h.ids.tick_scale_list, 1);
  EXPECT_EQ(h.player.tick_scale, 2);
  EXPECT_EQ(h.gui.preview_countdown, 10);
  // Entries 0, 1 and 2 stand for the scales 1, 2 and 4, so the scale is not the entry's index.
  h.pick(h.ids.tick_scale_list, 2);
  EXPECT_EQ(h.player.tick_scale, 4);
  h.pick(h.ids.tick_scale_list, 0);
  EXPECT_EQ(h.player.tick_scale, 1);

  // A scale only a project file can bring shows as "1/16" and stays.
  h.player.tick_scale = 3;
  h.pass();
  EXPECT_EQ(h.widget(h.ids.tick_scale_list).text, "1/16");
  EXPECT_EQ(h.player.tick_scale, 3);
}

TEST_F(TempoBar, SongLoopButtonFlipsPerClickAndTheRowFollowsInTheSamePass) {
  // Two flips cancel out, Loop to Song and back, so the order buttons are still set.
  h.click(h.ids.play_mode_button, 2);
  EXPECT_FALSE(h.player.song_mode);
  EXPECT_TRUE(h.was_set(h.ids.ins_button));

  h.click(h.ids.play_mode_button);
  EXPECT_TRUE(h.player.song_mode);
  // Its label shows the mode that the pass started in.
  EXPECT_EQ(h.widget(h.ids.play_mode_button).text, "Loop");
  EXPECT_TRUE(h.was_set(h.ids.start_dialer));
  EXPECT_TRUE(h.was_set(h.ids.end_dialer));
  EXPECT_FALSE(h.was_set(h.ids.ins_button));
  EXPECT_FALSE(h.was_set(h.ids.order_paste_button));
  h.pass();
  EXPECT_EQ(h.widget(h.ids.play_mode_button).text, "Song");
  EXPECT_EQ(h.widget(h.ids.play_mode_button).color, rgb(239, 41, 41));
}

TEST_F(TempoBar, SongRangeKeepsTheEndAtOrAfterTheStart) {
  // The range dialers are set only in song mode, so the test switches to it first.
  h.click(h.ids.play_mode_button);
  h.player.end_pattern = 10;
  h.pass();
  // A start beyond the end takes the end along: 10 becomes 40.
  h.dial(h.ids.start_dialer, 40);
  EXPECT_EQ(h.player.start_pattern, 40u);
  EXPECT_EQ(h.player.end_pattern, 40u);

  h.player.start_pattern = 10;
  h.player.end_pattern = 10;
  h.pass();
  // The other way round the start does not give way: an end of 5 stops at the start, 10.
  h.dial(h.ids.end_dialer, 5);
  EXPECT_EQ(h.player.start_pattern, 10u);
  EXPECT_EQ(h.player.end_pattern, 10u);
  h.pass();
  h.dial(h.ids.end_dialer, 12);
  EXPECT_EQ(h.player.end_pattern, 12u);

  // Positions beyond the song order show as its last one.
  h.player.start_pattern = 500;
  h.pass();
  EXPECT_EQ(h.widget(h.ids.start_dialer).value, 63);
  EXPECT_EQ(h.player.start_pattern, 500u);
}

// Row r, channel c of the song order holds 100 r + c, of the instrument
// order 1000 + 100 r + c (channels 0..15), so moved entries show.
struct SongOrder : TempoBar {
  // Replaces the base SetUp, so it runs the pass itself, after the lists are filled. Row 12,
  // channel 2 holds 1202 and 2202; the largest entry, 7315, fits int16_t.
  void SetUp() override {
    for (int r = 0; r < 64; ++r) {
      for (int c = 0; c < 16; ++c) {
        h.player.track.patterns[r][c] = static_cast<int16_t>(100 * r + c);
        h.player.track.patch_patterns[r][c] = static_cast<int16_t>(1000 + 100 * r + c);
      }
    }
    h.pass();
  }
  // The channel entries of row `r` are those that row `from` had.
  void expect_row_from(int r, int from) {
    for (int c = 0; c < 16; ++c) {
      const int source = c < 3 ? from : r;  // channels 3..15 never move
      // After row 5 has moved to row 6, channel 0 of row 6 holds 500 while channel 3 still holds
      // 603. Both lists are checked because their rows have to move together.
      EXPECT_EQ(h.player.track.patterns[r][c], 100 * source + c) << "row " << r << " channel " << c;
      EXPECT_EQ(h.player.track.patch_patterns[r][c], 1000 + 100 * source + c)
          << "row " << r << " channel " << c;
    }
  }
};

TEST_F(SongOrder, InsertMovesTheRowsDownAndFollowsTheCurrentRow) {
  h.player.current_pattern = 5;
  h.click(h.ids.ins_button);
  EXPECT_EQ(h.player.current_pattern, 6u);
  for (int r = 0; r <= 5; ++r) expect_row_from(r, r);
  // Row 6 now repeats row 5, and what row 63 held has dropped off the end.
  for (int r = 6; r < 64; ++r) expect_row_from(r, r - 1);

  // Starting from row 6, these copy the same entries on to rows 7 and 8, so row 8 holds what row 5
  // had.
  h.click(h.ids.ins_button, 2);  // each click inserts
  EXPECT_EQ(h.player.current_pattern, 8u);
  expect_row_from(8, 5);
}

TEST_F(SongOrder, DeleteMovesTheRowsUpAndKeepsTheLastRow) {
  h.player.current_pattern = 5;
  h.click(h.ids.del_button);
  EXPECT_EQ(h.player.current_pattern, 5u);
  for (int r = 0; r < 5; ++r) expect_row_from(r, r);
  // Stops at 62 because row 63 has no row after it to take from; rows 62 and 63 end up alike.
  for (int r = 5; r <= 62; ++r) expect_row_from(r, r + 1);
  expect_row_from(63, 63);
}

TEST_F(SongOrder, InsertAndDeleteAtTheLastPositionChangeNothing) {
  // A full copy, so a change anywhere in the track would show, not just in the rows around the
  // position.
  const Track before = h.player.track;
  h.player.current_pattern = 63;
  h.click(h.ids.ins_button);
  h.click(h.ids.del_button);
  EXPECT_EQ(h.player.current_pattern, 63u);
  EXPECT_EQ(h.player.track, before);
}

TEST_F(SongOrder, CopyAndPasteAPosition) {
  h.player.current_pattern = 3;
  h.click(h.ids.order_copy_button);
  h.player.current_pattern = 9;
  h.click(h.ids.order_paste_button);
  expect_row_from(9, 3);
  // Copying leaves the source row as it was.
  expect_row_from(3, 3);
}

TEST_F(SongOrder, PasteBeforeCopyWritesSequenceZero) {
  h.player.current_pattern = 9;
  h.click(h.ids.order_paste_button);
  // The clipboard holds six entries, three channels of each list, and starts as zeros. Channel 3
  // keeps its 903 because pasting does not reach it.
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(h.player.track.patterns[9][c], 0);
    EXPECT_EQ(h.player.track.patch_patterns[9][c], 0);
  }
  EXPECT_EQ(h.player.track.patterns[9][3], 903);
}

TEST_F(SongOrder, AShortSongOrderOrAPositionBeyondItIsNeverLeft) {
  // The two lists get different lengths, so a row can exist in one and not in the other; position
  // 70 is beyond both.
  h.player.track.patterns.resize(10);
  h.player.track.patch_patterns.resize(12);
  h.player.current_pattern = 70;
  for (WidgetId id :
       {h.ids.ins_button, h.ids.del_button, h.ids.order_copy_button, h.ids.order_paste_button}) {
    h.click(id);
  }
  EXPECT_EQ(h.player.current_pattern, 70u);
  // Still zeros, so COPY read no row: even row 0 would have left 1, 2 and 1000 to 1002 here.
  EXPECT_EQ(h.gui.order_row_clipboard, (std::array<int16_t, 6>{}));

  // Within it, the rows both lists hold move as usual.
  h.player.current_pattern = 7;
  // Rows 0 to 9 exist in both lists, so the move ends at row 9, which takes over row 8.
  h.click(h.ids.ins_button);
  EXPECT_EQ(h.player.current_pattern, 8u);
  expect_row_from(9, 8);
  EXPECT_EQ(h.player.track.patch_patterns[10][0], 2000);  // only the instrument order has row 10
  // With one list empty no row is common to both. Position 8 still exists in the instrument order,
  // but COPY must not take its entries from there.
  h.player.track.patterns.clear();
  h.click(h.ids.del_button);
  h.click(h.ids.order_copy_button);
  EXPECT_EQ(h.gui.order_row_clipboard, (std::array<int16_t, 6>{}));
}

}  // namespace
