// The envelope dialers "A", "D", "S", "R" and "H" of the edited instrument.
// A stored value above a dialer's range shows as its top and stays stored
// until the dialer is moved.

#include "app/gui/edited_instrument.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"
#include "engine/saturate.h"

namespace {

// A whole-number dialer of one envelope field, range 0..max: a new value is
// stored with saturation and restarts the preview countdown.
template <class T>
void envelope_dialer(Ui& ui, WidgetId id, Size size, const Place& place, const char* label, T& field,
                     double max, GuiState& gui) {
  if (auto v = widget::number_dialer(ui, id, size, place, label, field, 0, max, 0)) {
    field = saturating_cast<T>(*v);
    gui.request_preview();
  }
}

}  // namespace

void envelope_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  Instrument stand_in;
  Instrument& inst = edited_instrument(player, stand_in);
  envelope_dialer(ui, ids.attack_dialer, {40, 20}, at(x_inner(0), y_below(ids.patch_buttons[0], 20)), "A",
                  inst.attack, 15, gui);
  envelope_dialer(ui, ids.decay_dialer, {40, 20}, right_of(ids.attack_dialer, 16), "D", inst.decay, 15, gui);
  envelope_dialer(ui, ids.sustain_dialer, {40, 20}, right_of(ids.decay_dialer, 16), "S", inst.sustain, 15, gui);
  envelope_dialer(ui, ids.release_dialer, {40, 20}, right_of(ids.sustain_dialer, 16), "R", inst.release, 15,
                  gui);
  envelope_dialer(ui, ids.hold_dialer, {80, 20}, right_of(ids.release_dialer, 16), "H", inst.hold, 16000, gui);
}
