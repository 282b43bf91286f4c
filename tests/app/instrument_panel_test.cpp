// The instrument selector, envelope dialers, instrument clipboard, slot map,
// slot tabs and slot clipboard on a real player.

#include <gtest/gtest.h>

#include <vector>

#include "app/gui/widgets.h"
#include "gui_harness.h"

namespace {

// The colours the selectors and tabs use for the chosen button and for the others; the scope's
// curve shares the first.
constexpr Color HIGHLIGHT = rgb(114, 159, 207);
constexpr Color PLAIN = rgb(186, 189, 182);

// After start-up's first preview: the countdown is 0 until an edit sets it.
GuiHarness& settled(GuiHarness& h) {
  h.passes(10);
  EXPECT_EQ(h.gui.preview_countdown, 0);
  return h;
}

Instrument& edited(GuiHarness& h) {
  // Looks up the selection at the time of the call. A reference kept from it goes on naming the
  // old instrument after a test switches channel or patch.
  const uint16_t ch = h.player.selected_channel;
  return h.player.instruments[ch][h.player.selected_patch[ch]];
}

int highlighted_button(const GuiHarness& h) {
  // Stays -1 when no button is highlighted. Each button must have one of the two colours, and a
  // second highlighted one fails the test.
  int found = -1;
  for (int i = 0; i < 16; ++i) {
    const Color c = h.widget(h.ids.patch_buttons[i]).color;
    EXPECT_TRUE(c == HIGHLIGHT || c == PLAIN) << i;
    if (c == HIGHLIGHT) {
      EXPECT_EQ(found, -1) << "two highlighted buttons";
      found = i;
    }
  }
  return found;
}

TEST(PatchSelector, HighlightFollowsEachChannelsChoice) {
  GuiHarness h;
  settled(h);
  EXPECT_EQ(highlighted_button(h), 0);
  h.click(h.ids.patch_buttons[13]);
  EXPECT_EQ(h.player.selected_patch[0], 13);
  // An instrument edit or a new choice sets the countdown to 10 in the pass that handles it; the
  // tests below use this to tell edits from harmless clicks.
  EXPECT_EQ(h.gui.preview_countdown, 10);
  h.pass();
  EXPECT_EQ(highlighted_button(h), 13);

  h.player.selected_channel = 1;
  // A field changed directly shows in the widgets only after another pass.
  h.pass();
  EXPECT_EQ(highlighted_button(h), 0);
  h.click(h.ids.patch_buttons[2]);
  EXPECT_EQ(h.player.selected_patch[1], 2);
  EXPECT_EQ(h.player.selected_patch[0], 13);

  // The highlighted button again: same choice, the preview still restarts.
  h.passes(10);
  h.click(h.ids.patch_buttons[2]);
  EXPECT_EQ(h.player.selected_patch[1], 2);
  EXPECT_EQ(h.gui.preview_countdown, 10);

  h.player.selected_channel = 0;
  h.pass();
  EXPECT_EQ(highlighted_button(h), 13);
}

TEST(PatchSelector, Scope) {
  GuiHarness h;
  h.pass();
  EXPECT_EQ(h.widget(h.ids.scope_grid).color, (Color{0.1f, 0.12f, 0.15f, 1.0f}));
  EXPECT_EQ(h.widget(h.ids.scope_plot).color, HIGHLIGHT);
  EXPECT_EQ(h.rect(h.ids.scope_plot), h.rect(h.ids.scope_grid));
  EXPECT_EQ(h.widget(h.ids.patch_label).text, "Patch:");

  // The plot asks for one point per pixel column, from 0 at the left edge.
  std::vector<double> xs;
  // This pass is run by hand instead of through the harness, so that the plot can be given a
  // function that records each x it is asked for.
  ui_begin_pass(h.ui, {});
  widget::canvas(h.ui, h.ids.canvas);
  widget::plot_path(
      h.ui, h.ids.scope_plot, {960, 140}, at_inner_top_left(), {0, 1}, {-0.5, 0.5},
      [&](double x) {
        xs.push_back(x);
        return 0.0;
      },
      1, HIGHLIGHT);
  ui_end_pass(h.ui);
  // Column i of 960 asks for i / 960: column 480 gives 0.5, and the last one stops at 959 / 960,
  // short of 1. The size is checked first because the lines below index into the list.
  ASSERT_EQ(xs.size(), 960u);
  EXPECT_EQ(xs[0], 0);
  EXPECT_EQ(xs[480], 0.5);
  EXPECT_EQ(xs[959], 959.0 / 960);
}

TEST(EnvelopeRow, DialersShowTheirRangeTopAndKeepLargerValuesUntilMoved) {
  GuiHarness h;
  settled(h);
  Instrument& inst = edited(h);
  // All three values lie above what their dialers can show, 15, 15 and 16000.
  inst.attack = 200;
  inst.release = 16;
  inst.hold = 70000;
  h.pass();
  EXPECT_EQ(h.widget(h.ids.attack_dialer).text, "A: 15");
  EXPECT_EQ(h.widget(h.ids.release_dialer).text, "R: 15");
  EXPECT_EQ(h.widget(h.ids.hold_dialer).text, "H: 16000");
  EXPECT_EQ(h.widget(h.ids.sustain_dialer).text, "S: 15");
  EXPECT_EQ(h.widget(h.ids.decay_dialer).text, "D: 0");

  // A click without movement must not write the clamped number back, which would silently change a
  // loaded instrument.
  for (WidgetId id : {h.ids.attack_dialer, h.ids.release_dialer, h.ids.hold_dialer}) h.click(id);
  EXPECT_EQ(inst.attack, 200);
  EXPECT_EQ(inst.release, 16);
  EXPECT_EQ(inst.hold, 70000u);
  EXPECT_EQ(h.gui.preview_countdown, 0);

  // Movement starts from the number shown, not from the stored 200: 15 down to 3 is twelve
  // notches.
  h.dial(h.ids.attack_dialer, 3);
  EXPECT_EQ(inst.attack, 3);
  EXPECT_EQ(h.gui.preview_countdown, 10);
  h.dial(h.ids.hold_dialer, 15990);
  EXPECT_EQ(inst.hold, 15990u);
  h.dial(h.ids.decay_dialer, 7);
  h.dial(h.ids.sustain_dialer, 2);
  h.dial(h.ids.release_dialer, 20);  // beyond the range: the dialer stays at 15
  // Five notches up from 15 leave the dialer where it is, so nothing is written and the stored 16
  // survives. One notch down then replaces it with 14.
  EXPECT_EQ(inst.release, 16);
  h.dial(h.ids.release_dialer, 14);
  EXPECT_EQ(inst.decay, 7);
  EXPECT_EQ(inst.sustain, 2);
  EXPECT_EQ(inst.release, 14);
}

// An instrument in the middle of a note, its oscillators moved on.
void play_something(Instrument& inst) {
  // Settings and play state both get values that differ from a default instrument, so a field left
  // out of a copy shows up in the comparison.
  inst.attack = 4;
  inst.hold = 99;
  inst.osc_map = {1, 2, 3, 0};
  inst.osc_hold[2] = 7;
  inst.osc_reset = false;
  inst.current_note = 40;
  inst.note_start_tick = 1234;
  inst.playing = true;
  inst.adsr_state = 2;
  // Each oscillator gets its own numbers, so a copy from or to a wrong index can't pass unnoticed.
  // Slot s owns the four from 4 * s on.
  for (size_t i = 0; i < 16; ++i) {
    inst.oscillators[i].x = 0.01 * static_cast<double>(i);
    inst.oscillators[i].ticks = static_cast<uint32_t>(i);
    inst.oscillators[i].frequency = 3.0 + static_cast<double>(i);
  }
  inst.base_a = {10, 11, 12, 13};
  inst.wave_b = {2, 4, 8, 3};
  inst.vibrato = {0.1, 0.2, 0.3, 0.4};
}

TEST(PatchClipboard, PasteBeforeCopyWritesADefaultInstrument) {
  GuiHarness h;
  settled(h);
  play_something(edited(h));
  h.click(h.ids.patch_paste_button);
  // The clipboard starts out as a default instrument, so an early PASTE acts as a reset.
  EXPECT_EQ(edited(h), Instrument());
  // Pins one default that isn't zero, so a zeroed instrument would not do.
  EXPECT_EQ(edited(h).sustain, 15);
  EXPECT_EQ(h.gui.preview_countdown, 10);
}

TEST(PatchClipboard, CopiesTheWholeInstrumentBetweenChannelsPlayStateIncluded) {
  GuiHarness h;
  settled(h);
  play_something(edited(h));
  const Instrument source = edited(h);
  h.click(h.ids.patch_copy_button);
  EXPECT_EQ(h.gui.instrument_clipboard, source);
  // COPY changes no instrument, so it starts no preview.
  EXPECT_EQ(h.gui.preview_countdown, 0);
  edited(h).attack = 1;  // later edits of the source do not reach the clipboard

  h.player.selected_channel = 2;
  h.player.selected_patch[2] = 7;
  h.pass();
  h.click(h.ids.patch_paste_button, 2);  // twice in one pass: the same as once
  EXPECT_EQ(h.player.instruments[2][7], source);
  EXPECT_EQ(h.gui.preview_countdown, 10);
  // The neighbouring patch stays at its defaults, and the source keeps the edit made after COPY.
  EXPECT_EQ(h.player.instruments[2][6], Instrument());
  EXPECT_EQ(h.player.instruments[0][0].attack, 1);
  // The widgets set after PASTE show the pasted values in the same pass.
  EXPECT_TRUE(h.widget(h.ids.wave_b_toggles[2]).on);  // wave_b 2: saw
  // The first row edits oscillator 2 of slot 0, which play_something() gave the frequency 3 + 2 =
  // 5.
  EXPECT_EQ(h.widget(h.ids.wave_freq_dialer).text, "f: 5.000");
}

TEST(OscMapRow, ListsShowAndSetTheSlotOfEachPhase) {
  GuiHarness h;
  settled(h);
  Instrument& inst = edited(h);
  inst.osc_map = {0, 1, 9, 3};  // 9: only a hand-edited file has it
  h.pass();
  EXPECT_EQ(h.widget(h.ids.osc_map_lists[0]).selected, 0);
  EXPECT_EQ(h.widget(h.ids.osc_map_lists[1]).selected, 1);
  // The lists offer slots 0 to 3. The stored 9 matches none of them, so nothing is selected, and
  // the 9 stays until an item is picked.
  EXPECT_EQ(h.widget(h.ids.osc_map_lists[2]).selected, -1);
  EXPECT_EQ(h.widget(h.ids.osc_map_lists[3]).text, " 3 ");
  h.click(h.ids.osc_map_lists[2]);  // opening the list changes nothing
  EXPECT_EQ(inst.osc_map[2], 9);
  // A click outside closes the list without a choice, so that the first click of pick() below
  // opens it again.
  h.click(h.ids.canvas);
  EXPECT_EQ(h.gui.preview_countdown, 0);

  h.pick(h.ids.osc_map_lists[2], 1);
  // Only the entry of the list that was used changes.
  EXPECT_EQ(inst.osc_map, (std::array<uint8_t, 4>{0, 1, 1, 3}));
  EXPECT_EQ(h.gui.preview_countdown, 10);
}

TEST(SlotTabs, ActAsRadioButtonsPerChannelAndLeaveThePreviewAlone) {
  GuiHarness h;
  settled(h);
  Instrument& inst = edited(h);
  // Index 10 is the third oscillator of slot 2, the one the first oscillator row edits when that
  // tab is selected.
  inst.oscillators[4 * 2 + 2].frequency = 123.25;
  h.pass();
  EXPECT_TRUE(h.widget(h.ids.slot_toggles[0]).on);
  EXPECT_EQ(h.widget(h.ids.slot_toggles[0]).color, HIGHLIGHT);
  EXPECT_EQ(h.widget(h.ids.slot_toggles[1]).color, PLAIN);

  h.click(h.ids.slot_toggles[2]);
  EXPECT_EQ(h.gui.selected_slot[0], 2);
  // The oscillator rows below show slot 2 in the same pass.
  EXPECT_EQ(h.widget(h.ids.wave_freq_dialer).text, "f: 123.250");
  h.click(h.ids.slot_toggles[2]);  // the selected tab: nothing
  EXPECT_EQ(h.gui.selected_slot[0], 2);
  h.pass();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(h.widget(h.ids.slot_toggles[i]).on, i == 2) << i;
  // Choosing a tab changes only what the panel shows, so no preview starts.
  EXPECT_EQ(h.gui.preview_countdown, 0);

  h.player.selected_channel = 1;
  h.pass();
  // Channel 1 has its own selected slot, still 0. Choosing slot 3 there must leave channel 0 on
  // slot 2.
  EXPECT_TRUE(h.widget(h.ids.slot_toggles[0]).on);
  h.click(h.ids.slot_toggles[3]);
  h.player.selected_channel = 0;
  h.pass();
  EXPECT_TRUE(h.widget(h.ids.slot_toggles[2]).on);
  EXPECT_EQ(h.gui.selected_slot[1], 3);
}

// The settings of slot s: its four oscillators and its per-slot values.
struct SlotSettings {
  std::array<Oscillator, 4> oscillators;
  int8_t base_a, base_b;
  NoteMode mode_a, mode_b;
  double vibrato;
  uint8_t wave_a, wave_b;
  double pulsewidth_a, pulsewidth_b;
  // Compares every member, so a per-slot value added above is checked by the tests as soon as
  // slot_of() fills it in.
  bool operator==(const SlotSettings&) const = default;
};

SlotSettings slot_of(const Instrument& inst, size_t s) {
  // The values are matched to the members by position. Several neighbours share a type, so a
  // swapped pair would compile and compare the wrong settings.
  SlotSettings out{{},
                   inst.base_a[s],
                   inst.base_b[s],
                   inst.mode_a[s],
                   inst.mode_b[s],
                   inst.vibrato[s],
                   inst.wave_a[s],
                   inst.wave_b[s],
                   inst.pulsewidth_a[s],
                   inst.pulsewidth_b[s]};
  for (size_t k = 0; k < 4; ++k) out.oscillators[k] = inst.oscillators[4 * s + k];
  return out;
}

TEST(SlotClipboard, PasteBeforeCopyWritesSlotZeroOfADefaultInstrument) {
  GuiHarness h;
  settled(h);
  play_something(edited(h));
  h.click(h.ids.slot_toggles[3]);
  const Instrument before = edited(h);
  h.click(h.ids.slot_paste_button);
  // Before any COPY the source slot is 0, so slot 3 receives slot 0 of a default instrument.
  EXPECT_EQ(slot_of(edited(h), 3), slot_of(Instrument(), 0));
  // Starts from the instrument before PASTE and resets slot 3 alone: oscillators 12 to 15 and the
  // three per-slot values play_something() had changed there. The comparison then also proves that
  // the envelope, slot map and play state were left alone.
  Instrument expected = before;
  for (size_t k = 0; k < 4; ++k) expected.oscillators[12 + k] = Oscillator();
  expected.base_a[3] = 0;
  expected.wave_b[3] = 1;
  expected.vibrato[3] = 0;
  EXPECT_EQ(edited(h), expected);
  EXPECT_EQ(h.gui.preview_countdown, 10);
}

TEST(SlotClipboard, PastesIntoAnotherSlotOfAnotherInstrumentAndVoiceAndNothingElse) {
  GuiHarness h;
  settled(h);
  // Keeps naming channel 0's instrument after the test moves on to channel 2, where edited() would
  // return another one.
  Instrument& source = edited(h);
  play_something(source);
  source.mode_b[1] = NoteMode::Sub;
  source.pulsewidth_a[1] = 0.75;
  h.click(h.ids.slot_toggles[1]);
  h.click(h.ids.slot_copy_button);
  // The clipboard takes the whole instrument and remembers the slot number beside it; PASTE picks
  // that slot out.
  EXPECT_EQ(h.gui.slot_clipboard, source);
  EXPECT_EQ(h.gui.slot_clipboard_source, 1);
  EXPECT_EQ(h.gui.preview_countdown, 0);
  // Taken before the edit on the next line, so it holds what COPY saw.
  const SlotSettings copied = slot_of(source, 1);
  source.base_a[1] = 50;  // after COPY: not pasted

  h.player.selected_channel = 2;
  h.player.selected_patch[2] = 9;
  Instrument& target = h.player.instruments[2][9];
  // These belong to the instrument as a whole and not to a slot, so PASTE must leave them as they
  // are.
  target.current_note = 12;
  target.playing = true;
  target.release = 5;
  target.osc_map = {3, 3, 3, 3};
  h.pass();
  h.click(h.ids.slot_toggles[2]);
  const Instrument before = target;
  h.click(h.ids.slot_paste_button, 2);  // twice in one pass: the same as once
  EXPECT_EQ(slot_of(target, 2), copied);
  EXPECT_EQ(h.gui.preview_countdown, 10);
  Instrument rest = target;
  Instrument rest_before = before;
  // Slot 2, with oscillators 8 to 11, is blanked in copies of both states. Whatever still differs
  // afterwards would be a change outside the pasted slot.
  for (Instrument* i : {&rest, &rest_before}) {
    for (size_t k = 0; k < 4; ++k) i->oscillators[8 + k] = Oscillator();
    i->base_a[2] = i->base_b[2] = 0;
    i->mode_a[2] = i->mode_b[2] = NoteMode::Zero;
    i->vibrato[2] = i->pulsewidth_a[2] = i->pulsewidth_b[2] = 0;
    i->wave_a[2] = i->wave_b[2] = 0;
  }
  EXPECT_EQ(rest, rest_before);
}

TEST(SlotClipboard, PasteIntoTheSourceSlotRestoresItPhasesIncluded) {
  GuiHarness h;
  settled(h);
  play_something(edited(h));
  const SlotSettings at_copy = slot_of(edited(h), 0);
  h.click(h.ids.slot_copy_button);
  // Moves the oscillator's running position as well as a setting; PASTE has to bring back both,
  // 0.01 for x included.
  edited(h).oscillators[1].x = 0.9;
  edited(h).wave_a[0] = 8;
  h.click(h.ids.slot_paste_button);
  EXPECT_EQ(slot_of(edited(h), 0), at_copy);
}

// Only a hand-edited project leaves the bank without an entry for a voice:
// the panels show a default instrument and keep nothing of their edits.
TEST(InstrumentPanels, MissingBankEntryShowsDefaultsAndWritesNothing) {
  GuiHarness h;
  settled(h);
  // Leaves an entry for channel 0 only. From here on edited() must not be called, as it would
  // index past the end of the bank for channel 2.
  h.player.instruments.resize(1);
  h.player.selected_channel = 2;
  h.pass();
  EXPECT_EQ(h.widget(h.ids.sustain_dialer).text, "S: 15");
  EXPECT_EQ(h.widget(h.ids.wave_ticks_dialer).text, "t: 16");
  // Goes through the ways of writing to an instrument in turn: both clipboards, a dialer and a
  // toggle. None may add the missing entry or write elsewhere.
  h.click(h.ids.slot_copy_button);
  h.click(h.ids.patch_paste_button);
  h.click(h.ids.slot_paste_button);
  h.dial(h.ids.attack_dialer, 5);
  h.click(h.ids.wave_a_toggles[0]);
  h.click(h.ids.patch_buttons[4]);
  h.passes(12);
  EXPECT_EQ(h.player.instruments.size(), 1u);
  // The dialer is back at its default after being turned to 5, so the edit went to a temporary
  // instrument.
  EXPECT_EQ(h.widget(h.ids.attack_dialer).text, "A: 0");
  EXPECT_FALSE(h.widget(h.ids.wave_a_toggles[0]).on);
  // The patch choice is stored apart from the bank, so it is kept even without an entry.
  EXPECT_EQ(h.player.selected_patch[2], 4);
}

}  // namespace
