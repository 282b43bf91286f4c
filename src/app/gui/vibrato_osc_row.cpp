// The vibrato oscillator and the vibrato depth of the edited slot.

#include "app/gui/edited_instrument.h"
#include "app/gui/osc_editor.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"

void vibrato_osc_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  Instrument stand_in;
  Instrument& inst = edited_instrument(player, stand_in);
  const uint8_t s = edited_slot(gui, player);
  // Each slot's oscillators start at 4 * s, and the vibrato one is second: slot 2 edits index 9,
  // next to the 10 that wave_osc_row edits.
  oscillator_editor(
      ui,
      {ids.vibrato_wave_list, ids.vibrato_freq_dialer, ids.vibrato_ticks_dialer, ids.vibrato_ratio_slider},
      at(x_inner(0), y_below(ids.pitch_wave_list, 10)), inst.oscillators[4 * s + 1], player.player_speed,
      gui);
  // Must follow oscillator_editor, which sets the ratio slider: place() treats a widget not yet
  // set in this pass as a zero-size one at the inner top-left corner.
  if (auto v = slider(ui, ids.vibrato_slider, {100, 20}, right_of(ids.vibrato_ratio_slider, 32),
                      two_decimals("v: ", inst.vibrato[s]), inst.vibrato[s], 0, 1)) {
    inst.vibrato[s] = *v;
    gui.request_preview();
  }
}
