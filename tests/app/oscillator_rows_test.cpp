// The four oscillator rows on a real player: the frequency and ticks
// dialers, the ratio slider, the waveform bit toggles, the note and octave
// arithmetic of notes A and B, and the sliders of vibrato and pulse width.

#include <gtest/gtest.h>

#include <functional>

#include "gui_harness.h"

namespace {

// Edits oscillator and note settings through the widgets and checks both the stored instrument and
// the shown text. One helper finds the instrument chosen by the selected voice and that voice's
// selected patch; another pairs the widgets of a row with an oscillator index, so tests can loop
// over the four rows. After a widget action the tests read the instrument at once, but they run a
// pass before they read a widget, so that it reflects the stored values. The same holds after a
// test writes to the instrument directly.
Instrument& edited(GuiHarness& h) {
  const uint16_t ch = h.player.selected_channel;
  return h.player.instruments[ch][h.player.selected_patch[ch]];
}

struct RowIds {
  const char* name;
  size_t oscillator;  // within the slot
  WidgetId list, freq, ticks, ratio;
};

// Within a slot the oscillators are stored as pitch, vibrato, wave, pulse, which is not the order
// of this list, so each row carries its index.
std::vector<RowIds> rows(const Ids& ids) {
  return {
      {"wave", 2, ids.wave_wave_list, ids.wave_freq_dialer, ids.wave_ticks_dialer, ids.wave_ratio_slider},
      {"pitch", 0, ids.pitch_wave_list, ids.pitch_freq_dialer, ids.pitch_ticks_dialer,
       ids.pitch_ratio_slider},
      {"vibrato", 1, ids.vibrato_wave_list, ids.vibrato_freq_dialer, ids.vibrato_ticks_dialer,
       ids.vibrato_ratio_slider},
      {"pulse", 3, ids.pulse_wave_list, ids.pulse_freq_dialer, ids.pulse_ticks_dialer,
       ids.pulse_ratio_slider},
  };
}

TEST(OscillatorRows, DefaultOscillatorAtSpeed16) {
  GuiHarness h;
  h.pass();
  for (const RowIds& row : rows(h.ids)) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(h.widget(row.list).text, "rct");
    EXPECT_EQ(h.widget(row.freq).text, "f: 50.124");
    // The top of the range follows the player speed: 800 at speed 16, and 400 at speed 8 in the
    // test of frequencies above the range.
    EXPECT_EQ(h.widget(row.freq).max, 800);
    // One period in ticks is speed * frame rate / frequency; the default frequency is the frame
    // rate itself, which leaves 16.
    EXPECT_EQ(h.widget(row.ticks).text, "t: 16");
    EXPECT_EQ(h.widget(row.ticks).min, 1);
    EXPECT_EQ(h.widget(row.ticks).max, 800);
    EXPECT_EQ(h.widget(row.ratio).text, "r: 0.50");
    EXPECT_EQ(h.widget(row.ratio).value, 0.5);
  }
  EXPECT_EQ(h.widget(h.ids.vibrato_slider).text, "v: 0.00");
  EXPECT_EQ(h.widget(h.ids.pw1_slider).text, "pw1: 0.00");
  EXPECT_EQ(h.widget(h.ids.pw2_slider).text, "pw2: 0.00");
}

TEST(OscillatorRows, EachRowEditsItsOscillatorOfTheEditedSlot) {
  GuiHarness h;
  h.pass();
  h.click(h.ids.slot_toggles[1]);
  // Different values per row expose a mix-up: wave writes 100 to index 6, pitch 110 to 4, vibrato
  // 120 to 5 and pulse 130 to 7.
  double f = 100;
  for (const RowIds& row : rows(h.ids)) {
    h.dial(row.freq, f);
    EXPECT_EQ(edited(h).oscillators[4 + row.oscillator].frequency, f) << row.name;
    f += 10;
  }
  for (size_t i : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15}) {
    EXPECT_EQ(edited(h).oscillators[i].frequency, FRAME_RATE) << i;
  }
}

TEST(OscillatorRows, TicksDialer) {
  GuiHarness h;
  h.pass();
  Oscillator& osc = edited(h).oscillators[2];
  h.dial(h.ids.wave_ticks_dialer, 3);
  EXPECT_EQ(osc.frequency, 16 * 50.12454212 / 3);
  EXPECT_NEAR(osc.frequency, 267.331, 0.001);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.wave_ticks_dialer).text, "t: 3");

  // 1 writes the frequency of a two-tick period.
  h.dial(h.ids.wave_ticks_dialer, 1);
  EXPECT_EQ(osc.frequency, 16 * 50.12454212 / 2);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.wave_ticks_dialer).text, "t: 2");

  // Frequency 0: an endless period, shown at the top of the range.
  h.dial(h.ids.wave_freq_dialer, 0);
  // The period is now infinite, and converting infinity to an integer is undefined in C++, so the
  // limit of 800 has to be applied before any such conversion.
  EXPECT_EQ(osc.frequency, 0);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.wave_ticks_dialer).text, "t: 800");
}

TEST(OscillatorRows, TicksDialerShowsTheNearestTickCountHalvesUp) {
  GuiHarness h;
  Oscillator& osc = edited(h).oscillators[2];
  struct Case {
    double ticks;  // of one period at speed 16 (2.5 and 4.5 come back exactly)
    const char* shown;
  };
  // 2.5 and 4.5 tell halves up from rounding halves to even, which would give 2 and 4.
  for (const Case c : {Case{2.4, "t: 2"}, Case{2.5, "t: 3"}, Case{2.6, "t: 3"}, Case{4.5, "t: 5"}}) {
    osc.frequency = 16 * FRAME_RATE / c.ticks;
    h.pass();
    EXPECT_EQ(h.widget(h.ids.wave_ticks_dialer).text, c.shown) << c.ticks;
  }
}

TEST(OscillatorRows, FrequencyAboveTheRangeIsShownAtItsTopAndKept) {
  GuiHarness h;
  h.player.player_speed = 8;
  Oscillator& osc = edited(h).oscillators[0];
  osc.frequency = 500;
  h.pass();
  EXPECT_EQ(h.widget(h.ids.pitch_freq_dialer).text, "f: 400.000");
  // A click without a movement must not write the shown 400 back over the stored 500; only a real
  // change of the dialer replaces it.
  h.click(h.ids.pitch_freq_dialer);
  EXPECT_EQ(osc.frequency, 500);
  h.dial(h.ids.pitch_freq_dialer, 399.5);
  EXPECT_EQ(osc.frequency, 399.5);
}

TEST(OscillatorRows, RatioSliderRunsTheOtherWay) {
  GuiHarness h;
  h.pass();
  Oscillator& osc = edited(h).oscillators[1];
  h.drag(h.ids.vibrato_ratio_slider, 80);  // fully right
  EXPECT_EQ(osc.ratio, 0);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.vibrato_ratio_slider).text, "r: 0.00");
  // This drag takes the ratio across its whole range, from 0 back to 1, and the text shows the
  // stored ratio, which falls as the slider goes right.
  h.drag(h.ids.vibrato_ratio_slider, -80);  // fully left
  EXPECT_EQ(osc.ratio, 1);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.vibrato_ratio_slider).text, "r: 1.00");
}

TEST(OscillatorRows, WaveformList) {
  GuiHarness h;
  h.pass();
  Oscillator& osc = edited(h).oscillators[3];
  h.pick(h.ids.pulse_wave_list, 5);
  EXPECT_EQ(osc.waveform, Waveform::Sinus);
  osc.waveform = static_cast<Waveform>(9);  // only a hand-edited file has it
  h.pass();
  // -1 means that no item is selected; the next pick shows that the list can still replace such a
  // value.
  EXPECT_EQ(h.widget(h.ids.pulse_wave_list).selected, -1);
  h.pick(h.ids.pulse_wave_list, 0);
  EXPECT_EQ(osc.waveform, Waveform::Triangle);
}

// The toggles run from the highest bit to the lowest: toggle 0 is worth 8 and toggle 3 is worth 1.
// From the starting value 1, toggle 0 gives 9, and then toggle 3 gives 8.
TEST(WaveToggles, EachClickFlipsItsBit) {
  GuiHarness h;
  h.pass();
  Instrument& inst = edited(h);
  for (size_t j = 0; j < 4; ++j) EXPECT_EQ(h.widget(h.ids.wave_a_toggles[j]).on, j == 3) << j;
  h.click(h.ids.wave_a_toggles[0]);
  EXPECT_EQ(inst.wave_a[0], 9);
  h.click(h.ids.wave_a_toggles[3]);
  EXPECT_EQ(inst.wave_a[0], 8);
  h.click(h.ids.wave_a_toggles[1], 2);  // twice in one pass: as it was
  EXPECT_EQ(inst.wave_a[0], 8);

  // Clearing a bit also clears the bits above the low four.
  inst.wave_b[0] = 0xF6;
  h.pass();
  EXPECT_TRUE(h.widget(h.ids.wave_b_toggles[1]).on);
  h.click(h.ids.wave_b_toggles[1]);
  // 0xF6 has the low bits 0110; dropping the 4 leaves 0010, and the upper 1111 goes too. Toggle 0
  // then adds 8 to make 10.
  EXPECT_EQ(inst.wave_b[0], 2);
  h.click(h.ids.wave_b_toggles[0]);
  EXPECT_EQ(inst.wave_b[0], 10);
  EXPECT_EQ(inst.wave_a[0], 8);
}

TEST(NoteLists, NoteAndOctaveOfBothNotes) {
  struct Side {
    const char* name;
    WidgetId mode, note, octave;
    // Returns a reference, so the test can both set the base and see the edits. The lambdas spell
    // out int8_t& because a deduced return type would drop the reference.
    std::function<int8_t&(Instrument&)> base;
  };
  GuiHarness h;
  h.pass();
  const Side sides[] = {
      {"A", h.ids.mode_a_list, h.ids.note_a_list, h.ids.octave_a_list,
       [](Instrument& i) -> int8_t& { return i.base_a[0]; }},
      {"B", h.ids.mode_b_list, h.ids.note_b_list, h.ids.octave_b_list,
       [](Instrument& i) -> int8_t& { return i.base_b[0]; }},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    int8_t& base = side.base(edited(h));
    base = 30;
    h.pass();
    // A base is 12 * octave + note: 30 is 2 * 12 + 6. Picking octave 5 keeps the 6 and gives 66;
    // picking note 0 then keeps the octave and gives 60.
    EXPECT_EQ(h.widget(side.note).selected, 6);
    EXPECT_EQ(h.widget(side.note).text, "  F#");
    EXPECT_EQ(h.widget(side.octave).selected, 2);
    h.pick(side.octave, 5);
    EXPECT_EQ(base, 66);
    h.pick(side.note, 0);
    EXPECT_EQ(base, 60);
    EXPECT_EQ(h.gui.preview_countdown, 10);
  }
}

TEST(NoteLists, NegativeBaseDiffersBetweenNotesAAndB) {
  struct Case {
    bool note;  // the note list, else the octave list
    size_t item;
    int8_t a, b;
  };
  // C++ division truncates towards zero, so -13 / 12 and -13 % 12 are both -1. Note 2 gives 0 * 12
  // + 2 = 2 for A but -1 * 12 + 2 = -10 for B; octave 3 gives 36 + 0 for A and 36 - 1 for B.
  const Case cases[] = {
      {true, 2, 2, -10},   // A counts the base as 0; B keeps the quotient -1
      {false, 3, 36, 35},  // B keeps the remainder -1
  };
  for (const Case& c : cases) {
    GuiHarness h;
    Instrument& inst = edited(h);
    inst.base_a[0] = -13;
    inst.base_b[0] = -13;
    h.pass();
    // A negative quotient or remainder shows no item.
    for (WidgetId id : {h.ids.note_a_list, h.ids.octave_a_list, h.ids.note_b_list, h.ids.octave_b_list}) {
      EXPECT_EQ(h.widget(id).selected, -1);
    }
    h.pick(c.note ? h.ids.note_a_list : h.ids.octave_a_list, c.item);
    h.pick(c.note ? h.ids.note_b_list : h.ids.octave_b_list, c.item);
    EXPECT_EQ(inst.base_a[0], c.a);
    EXPECT_EQ(inst.base_b[0], c.b);
  }
}

TEST(NoteLists, ModeLists) {
  GuiHarness h;
  h.pass();
  Instrument& inst = edited(h);
  EXPECT_EQ(h.widget(h.ids.mode_a_list).text, "inp");
  // The picks pin the item order: item 0 has to store Zero and item 4 Sub, so reordering the list
  // alone would break them.
  h.pick(h.ids.mode_a_list, 0);
  EXPECT_EQ(inst.mode_a[0], NoteMode::Zero);
  h.pick(h.ids.mode_b_list, 4);
  EXPECT_EQ(inst.mode_b[0], NoteMode::Sub);
}

TEST(OscillatorRows, SlidersOfVibratoAndPulseWidth) {
  GuiHarness h;
  h.pass();
  Instrument& inst = edited(h);
  h.slide(h.ids.vibrato_slider, 0.25);
  EXPECT_EQ(inst.vibrato[0], 0.25);
  h.drag(h.ids.pw1_slider, 60);
  EXPECT_EQ(inst.pulsewidth_a[0], 1);
  h.slide(h.ids.pw2_slider, 0.5);
  EXPECT_EQ(inst.pulsewidth_b[0], 0.5);
  h.pass();
  EXPECT_EQ(h.widget(h.ids.pw1_slider).text, "pw1: 1.00");
  EXPECT_EQ(h.widget(h.ids.pw2_slider).text, "pw2: 0.50");
  EXPECT_EQ(h.widget(h.ids.vibrato_slider).text, "v: 0.25");
}

// Every edit of these rows restarts the preview countdown.
TEST(OscillatorRows, EveryEditRestartsThePreview) {
  GuiHarness h;
  h.pass();
  // The lambdas hold h by reference and run later on the same harness, so each edit starts from
  // the state the earlier ones left.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"waveform", [&] { h.pick(h.ids.wave_wave_list, 1); }},
      {"frequency", [&] { h.dial(h.ids.pitch_freq_dialer, 10); }},
      {"ticks", [&] { h.dial(h.ids.vibrato_ticks_dialer, 5); }},
      {"ratio", [&] { h.slide(h.ids.pulse_ratio_slider, 0.25); }},
      {"wave bit", [&] { h.click(h.ids.wave_b_toggles[2]); }},
      {"mode", [&] { h.pick(h.ids.mode_b_list, 2); }},
      {"note", [&] { h.pick(h.ids.note_b_list, 3); }},
      {"octave", [&] { h.pick(h.ids.octave_a_list, 4); }},
      {"vibrato", [&] { h.slide(h.ids.vibrato_slider, 0.5); }},
      {"pw1", [&] { h.slide(h.ids.pw1_slider, 0.5); }},
      {"pw2", [&] { h.slide(h.ids.pw2_slider, 0.5); }},
  };
  for (const auto& [name, edit] : edits) {
    // Cleared before each edit, so that a 10 left by the previous one cannot pass for a restart.
    h.gui.preview_countdown = 0;
    edit();
    EXPECT_EQ(h.gui.preview_countdown, 10) << name;
  }
}

}  // namespace
