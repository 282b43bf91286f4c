// Four tabs that choose the slot the oscillator rows edit, per channel. They
// act as radio buttons: a click on another tab selects it, a click on the
// selected one changes nothing.

#include "app/gui/edited_instrument.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"

void slot_tabs(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  ids.slot_toggles.resize(4, ui.id_generator);
  for (uint8_t i = 0; i < 4; ++i) {
    const Place place =
        i == 0 ? at(x_inner(0), y_below(ids.osc_map_lists[0], 40)) : right_of(ids.slot_toggles[i - 1], 2);
    const bool selected = i == edited_slot(gui, player);
    const Color colour = selected ? palette::LIGHT_BLUE : palette::LIGHT_GREY;
    for (bool on : toggle(ui, ids.slot_toggles[i], {20, 20}, place, selected, "", colour)) {
      if (on) gui.selected_slot[player.selected_channel] = i;
    }
  }
}
