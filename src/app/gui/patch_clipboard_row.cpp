// The instrument COPY and PASTE buttons: the whole edited instrument, play
// state included, to and from the instrument clipboard.

#include "app/gui/edited_instrument.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"

void patch_clipboard_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  Instrument stand_in;
  Instrument& inst = edited_instrument(player, stand_in);
  for (int n =
           button(ui, ids.patch_copy_button, {50, 20}, right_of(ids.hold_dialer, 32), "COPY", palette::BLUE);
       n > 0; --n) {
    gui.instrument_clipboard = inst;
  }
  for (int n = button(ui, ids.patch_paste_button, {50, 20}, right_of(ids.patch_copy_button, 16), "PASTE",
                      palette::DARK_RED);
       n > 0; --n) {
    inst = gui.instrument_clipboard;
    gui.request_preview();
  }
}
