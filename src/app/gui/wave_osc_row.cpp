// The oscillator that chooses between waveforms A and B, and the bit toggles
// of both: noise, pulse, saw and triangle from left to right.

#include "app/gui/edited_instrument.h"
#include "app/gui/osc_editor.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"

namespace {

// One row of four bit toggles over `bits`; each click flips its bit.
// Clearing ANDs with 15 - b, which also drops any bits above the low four.
void bit_toggles(Ui& ui, const IdList& ids, const Place& first, uint8_t& bits, GuiState& gui) {
  for (size_t j = 0; j < 4; ++j) {
    const uint8_t b = 8 >> j;
    const Place place = j == 0 ? first : right_of(ids[j - 1], 2);
    for (bool on : widget::toggle(ui, ids[j], {20, 20}, place, (bits & b) != 0, "")) {
      bits = static_cast<uint8_t>(on ? bits | b : bits & (15 - b));
      gui.request_preview();
    }
  }
}

}  // namespace

void wave_osc_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  Instrument stand_in;
  Instrument& inst = edited_instrument(player, stand_in);
  const uint8_t s = edited_slot(gui, player);
  oscillator_editor(ui,
                    {ids.wave_wave_list, ids.wave_freq_dialer, ids.wave_ticks_dialer, ids.wave_ratio_slider},
                    at(x_inner(0), y_below(ids.slot_toggles[0], 15)), inst.oscillators[4 * s + 2],
                    player.player_speed, gui);
  ids.wave_a_toggles.resize(4, ui.id_generator);
  ids.wave_b_toggles.resize(4, ui.id_generator);
  bit_toggles(ui, ids.wave_a_toggles, right_of(ids.wave_ratio_slider, 32), inst.wave_a[s], gui);
  // 28.8, not 32: the B row stands a little closer.
  bit_toggles(ui, ids.wave_b_toggles, right_of(ids.wave_a_toggles[3], 28.8), inst.wave_b[s], gui);
}
