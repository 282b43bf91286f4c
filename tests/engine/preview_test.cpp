#include <gtest/gtest.h>

#include <algorithm>

#include "engine/player_test_util.h"
#include "engine/sid_player.h"
#include "sid/registers.h"

namespace {

TEST(RenderPreview, PlaysVoiceOneWhicheverVoiceIsSelected) {
  for (const uint16_t channel : {0, 2}) {
    auto p = make_test_player();
    std::vector<SidRegisterWrite> log;
    p->preview_sid.write_log = &log;
    p->selected_channel = channel;
    p->selected_patch[channel] = 4;
    p->test_note[channel] = 57;
    p->render_preview();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<SidRegisterWrite>(log.begin(), log.begin() + 3),
              (std::vector<SidRegisterWrite>{{5, 0}, {6, 0}, {4, 8}}));
    EXPECT_TRUE(std::all_of(log.begin(), log.end(),
                            [](const SidRegisterWrite& w) { return w.reg < VOICE_REGISTERS; }));
    // The note went to the edited instrument itself, which the preview left
    // in release or ended.
    const Instrument& edited = p->instruments[channel][4];
    EXPECT_NE(edited.oscillators, Instrument{}.oscillators);
    EXPECT_TRUE(edited.adsr_state == 3 || edited.adsr_state == -1);
  }
}

TEST(RenderPreview, TestNoteSoundsForOneRowThenReleases) {
  auto p = make_test_player();
  std::vector<SidRegisterWrite> log;
  p->preview_sid.write_log = &log;
  p->test_note[0] = 48;
  p->render_preview();
  // After the three opening writes, each tick writes register 4 once.
  std::vector<uint8_t> control =
      writes_to(std::vector<SidRegisterWrite>(log.begin() + 3, log.end()), VOICE_CONTROL);
  ASSERT_GT(control.size(), 72u);
  EXPECT_TRUE(std::all_of(control.begin(), control.begin() + 71, [](uint8_t c) { return c == 0x11; }));
  EXPECT_EQ(control[71], 0x10);  // tick 71: gate off
  // Every tick up to the end of the release (tick 71 + 44) writes; then none.
  EXPECT_EQ(control.size(), 71u + 45u);
  EXPECT_EQ(control.back(), 8);
}

TEST(RenderPreview, TestNoteReturnsEvery64Rows) {
  auto p = make_test_player();
  std::vector<SidRegisterWrite> log;
  p->preview_sid.write_log = &log;
  p->test_note[0] = 48;
  p->set_ticks_per_row(1.0);  // 64 rows in 64 ticks
  p->render_preview();
  // Each start of a note writes the envelope registers 5 and 6.
  const std::vector<uint8_t> attack_decay = writes_to(log, VOICE_ATTACK_DECAY);
  EXPECT_GT(attack_decay.size(), 10u);
}

TEST(RenderPreview, RunsInFor50FramesBeforeTheFirstTick) {
  auto p = make_test_player();
  // With no preview buffer only the run-in is clocked. Voice 2, which the
  // preview never writes, counts the cycles: its accumulator adds 1 per cycle.
  p->preview.clear();
  sid_write(p->preview_sid, voice_register(1, VOICE_FREQ_LO), 1);
  p->render_preview();
  EXPECT_EQ(p->preview_sid.voices[1].acc, 50u * 16u * 1228u);  // 50 frames of 16 ticks of 1228 cycles
}

TEST(RenderPreview, MissingInstrumentRendersWithoutIt) {
  auto p = make_test_player();
  p->selected_channel = 20;
  p->render_preview();
  p->selected_channel = 1;
  p->selected_patch[1] = 200;
  p->render_preview();
  p->instruments.clear();
  p->selected_patch[1] = 0;
  p->render_preview();
  EXPECT_EQ(p->preview.size(), 88200u);
}

TEST(PreviewPlotPoint, ReadsBySamplesPerBeat) {
  auto p = make_test_player();
  for (size_t i = 0; i < p->preview.size(); ++i) p->preview[i] = static_cast<float>(i) / 88200.0f;
  p->bpm = 120.0;
  EXPECT_EQ(preview_plot_point(*p, 0.0), p->preview[0]);
  EXPECT_EQ(preview_plot_point(*p, 0.5), p->preview[11025]);
  EXPECT_EQ(preview_plot_point(*p, 88199.5 / 22050.0), p->preview[88199]);
  EXPECT_EQ(preview_plot_point(*p, 4.0), 0.0);  // one past the end
  p->bpm = 30.0;
  EXPECT_EQ(preview_plot_point(*p, 1.0), 0.0);
  EXPECT_EQ(preview_plot_point(*p, -1.0), p->preview[0]);
}

}  // namespace
