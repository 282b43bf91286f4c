// The envelope dialers "A", "D", "S", "R" and "H" of the edited instrument.
// A stored value above a dialer's range shows as its top and stays stored
// until the dialer is moved.

#include "app/gui/edited_instrument.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"
#include "engine/saturate.h"

void envelope_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  Instrument stand_in;
  Instrument& inst = edited_instrument(player, stand_in);
  if (auto v = number_dialer(ui, ids.attack_dialer, {40, 20},
                             at(x_inner(0), y_below(ids.patch_buttons[0], 20)), "A", inst.attack, 0, 15, 0)) {
    inst.attack = saturating_cast<uint8_t>(*v);
    gui.preview_countdown = 10;
  }
  if (auto v = number_dialer(ui, ids.decay_dialer, {40, 20}, right_of(ids.attack_dialer, 16), "D", inst.decay,
                             0, 15, 0)) {
    inst.decay = saturating_cast<uint8_t>(*v);
    gui.preview_countdown = 10;
  }
  if (auto v = number_dialer(ui, ids.sustain_dialer, {40, 20}, right_of(ids.decay_dialer, 16), "S",
                             inst.sustain, 0, 15, 0)) {
    inst.sustain = saturating_cast<uint8_t>(*v);
    gui.preview_countdown = 10;
  }
  if (auto v = number_dialer(ui, ids.release_dialer, {40, 20}, right_of(ids.sustain_dialer, 16), "R",
                             inst.release, 0, 15, 0)) {
    inst.release = saturating_cast<uint8_t>(*v);
    gui.preview_countdown = 10;
  }
  if (auto v = number_dialer(ui, ids.hold_dialer, {80, 20}, right_of(ids.release_dialer, 16), "H", inst.hold,
                             0, 16000, 0)) {
    inst.hold = saturating_cast<uint32_t>(*v);
    gui.preview_countdown = 10;
  }
}
