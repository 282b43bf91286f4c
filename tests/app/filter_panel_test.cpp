// The filter panel on a real player: the toggles and sliders change the four
// filter fields, and the sequencer's next tick writes them to the chip.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "gui_harness.h"
#include "sid/registers.h"

namespace {

// The values of registers 21..24 on the first tick rendered after now.
std::map<int, int> next_tick_filter_registers(SidPlayer& player) {
  std::vector<SidRegisterWrite> log;
  player.sid.write_log = &log;
  player.render_block();
  // The log is a local vector, so the player has to let go of it before this function returns.
  // Otherwise later blocks would write through a dangling pointer.
  player.sid.write_log = nullptr;
  std::map<int, int> regs;
  for (const SidRegisterWrite& w : log) {
    // The first write to a register wins, so a later tick in the same block can't replace it. A
    // register that was not written gets no entry: at() then throws, while [] on the returned map
    // gives 0.
    if (w.reg >= CUTOFF_LO_REGISTER && w.reg <= MODE_VOLUME_REGISTER && !regs.contains(w.reg))
      regs[w.reg] = w.value;
  }
  return regs;
}

std::vector<bool> states(const GuiHarness& h, const IdList& ids) {
  std::vector<bool> out;
  for (size_t i = 0; i < ids.size(); ++i) out.push_back(h.widget(ids[i]).on);
  return out;
}

TEST(FilterPanel, Defaults) {
  GuiHarness h;
  h.pass();
  EXPECT_EQ(states(h, h.ids.filter_voice_toggles), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(states(h, h.ids.filter_type_toggles), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(h.widget(h.ids.cutoff_slider).text, "f: 2047");
  EXPECT_EQ(h.widget(h.ids.resonance_slider).text, "r: 0");
  const char* labels[] = {"Filter Chn.:", "Filter Type:", "Freq:", "Reso:"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(h.widget(h.ids.filter_labels[i]).text, labels[i]);
}

// In list order the toggles carry the values 4, 2 and 1 of filter_mode, and low-pass starts on, so
// high-pass makes 4 + 1 = 5. Register 24 holds the mode in its upper four bits and 15 in the lower
// four: 5 * 16 + 15 = 95, then 4 * 16 + 15 = 79.
TEST(FilterPanel, TypeToggles) {
  GuiHarness h;
  h.passes(10);
  h.click(h.ids.filter_type_toggles[0]);  // high-pass on
  EXPECT_EQ(h.player.filter_mode, 5);
  EXPECT_EQ(next_tick_filter_registers(h.player)[24], 95);
  h.click(h.ids.filter_type_toggles[2]);  // low-pass off
  EXPECT_EQ(h.player.filter_mode, 4);
  EXPECT_EQ(next_tick_filter_registers(h.player)[24], 79);
  h.click(h.ids.filter_type_toggles[1]);
  EXPECT_EQ(h.player.filter_mode, 6);
  // A countdown still at 0 shows that filter edits, unlike instrument edits, start no preview.
  EXPECT_EQ(h.gui.preview_countdown, 0);
}

TEST(FilterPanel, VoiceTogglesAndResonance) {
  GuiHarness h;
  h.passes(10);
  h.click(h.ids.filter_voice_toggles[0]);
  h.click(h.ids.filter_voice_toggles[2]);
  EXPECT_EQ(h.player.filter_routing, 5);
  h.drag(h.ids.resonance_slider, 60);  // fully right
  EXPECT_EQ(h.player.filter_resonance, 15);
  // Resonance sits above the routing bits: 15 * 16 + 5 = 245.
  EXPECT_EQ(next_tick_filter_registers(h.player)[23], 245);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.resonance_slider).text, "r: 15");
  h.slide(h.ids.resonance_slider, 7);
  EXPECT_EQ(h.player.filter_resonance, 7);
  EXPECT_EQ(h.gui.preview_countdown, 0);
}

TEST(FilterPanel, Cutoff) {
  struct Case {
    double slide_to;
    uint32_t cutoff;
    int reg21, reg22;
  };
  // The chip takes the cutoff in two parts, the low three bits in register 21 and the rest in 22:
  // 1000 = 125 * 8 + 0, and the top value 2047 = 255 * 8 + 7.
  const Case cases[] = {{1000, 1000, 0, 125}, {1, 1, 1, 0}, {2000, 2000, 0, 250}};
  GuiHarness h;
  h.pass();
  for (const Case& c : cases) {
    h.slide(h.ids.cutoff_slider, c.slide_to);
    EXPECT_EQ(h.player.filter_cutoff, c.cutoff);
    const auto regs = next_tick_filter_registers(h.player);
    EXPECT_EQ(regs.at(21), c.reg21) << c.cutoff;
    EXPECT_EQ(regs.at(22), c.reg22) << c.cutoff;
  }
  h.drag(h.ids.cutoff_slider, 200);  // fully right
  EXPECT_EQ(h.player.filter_cutoff, 2047u);
  const auto regs = next_tick_filter_registers(h.player);
  EXPECT_EQ(regs.at(21), 7);
  EXPECT_EQ(regs.at(22), 255);
}

// Each click of a pass has to flip the bit left by the click before it. Low-pass starts on, so two
// clicks keep mode 1 and three end at 0.
TEST(FilterPanel, TwoClicksOnOneToggleInAPassLeaveItsBit) {
  GuiHarness h;
  h.pass();
  h.click(h.ids.filter_voice_toggles[1], 2);
  EXPECT_EQ(h.player.filter_routing, 0);
  h.click(h.ids.filter_type_toggles[2], 2);
  EXPECT_EQ(h.player.filter_mode, 1);
  h.click(h.ids.filter_type_toggles[2], 3);
  EXPECT_EQ(h.player.filter_mode, 0);
}

}  // namespace
