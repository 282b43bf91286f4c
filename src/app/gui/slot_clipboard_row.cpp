// Slot COPY and PASTE: COPY keeps the whole edited instrument and which slot
// was edited; PASTE writes that slot's four oscillators and per-slot values
// into the edited slot, and nothing else.

#include "app/gui/edited_instrument.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"

namespace {

void paste_slot(const Instrument& from, uint8_t c, Instrument& to, uint8_t d) {
  for (size_t k = 0; k < 4; ++k) to.oscillators[4 * d + k] = from.oscillators[4 * c + k];
  to.base_a[d] = from.base_a[c];
  to.base_b[d] = from.base_b[c];
  to.mode_a[d] = from.mode_a[c];
  to.mode_b[d] = from.mode_b[c];
  to.vibrato[d] = from.vibrato[c];
  to.wave_a[d] = from.wave_a[c];
  to.wave_b[d] = from.wave_b[c];
  to.pulsewidth_a[d] = from.pulsewidth_a[c];
  to.pulsewidth_b[d] = from.pulsewidth_b[c];
}

}  // namespace

void slot_clipboard_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  Instrument stand_in;
  Instrument& inst = edited_instrument(player, stand_in);
  for (int n = button(ui, ids.slot_copy_button, {50, 20}, right_of(ids.slot_toggles[3], 32), "COPY",
                      palette::BLUE);
       n > 0; --n) {
    gui.slot_clipboard = inst;
    gui.slot_clipboard_source = edited_slot(gui, player);
  }
  for (int n = button(ui, ids.slot_paste_button, {50, 20}, right_of(ids.slot_copy_button, 16), "PASTE",
                      palette::DARK_RED);
       n > 0; --n) {
    paste_slot(gui.slot_clipboard, gui.slot_clipboard_source, inst, edited_slot(gui, player));
    gui.request_preview();
  }
}
