// The oscillator that glides between the two pulse widths, and both widths
// of the edited slot.

#include "app/gui/edited_instrument.h"
#include "app/gui/osc_editor.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"

void pulse_osc_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  Instrument stand_in;
  Instrument& inst = edited_instrument(player, stand_in);
  const uint8_t s = edited_slot(gui, player);
  // A slot owns four consecutive oscillators and this is its last, so slot 2 edits index 11. The
  // call must precede the width sliders, because the first one is placed from the ratio slider set
  // here.
  oscillator_editor(
      ui, {ids.pulse_wave_list, ids.pulse_freq_dialer, ids.pulse_ticks_dialer, ids.pulse_ratio_slider},
      at(x_inner(0), y_below(ids.vibrato_wave_list, 10)), inst.oscillators[4 * s + 3], player.player_speed,
      gui);
  // Not reversed like the ratio slider: a position of 0.3 is stored as 0.3. The label is built
  // before the edit arrives, so it follows on the next pass.
  if (auto v = slider(ui, ids.pw1_slider, {100, 20}, right_of(ids.pulse_ratio_slider, 32),
                      two_decimals("pw1: ", inst.pulsewidth_a[s]), inst.pulsewidth_a[s], 0, 1)) {
    inst.pulsewidth_a[s] = *v;
    gui.request_preview();
  }
  if (auto v = slider(ui, ids.pw2_slider, {100, 20}, right_of(ids.pw1_slider, 16),
                      two_decimals("pw2: ", inst.pulsewidth_b[s]), inst.pulsewidth_b[s], 0, 1)) {
    inst.pulsewidth_b[s] = *v;
    gui.request_preview();
  }
}
