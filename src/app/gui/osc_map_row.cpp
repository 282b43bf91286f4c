// Which modulation slot the edited instrument uses in each envelope phase:
// one list per phase, each under the dialer of its phase.

#include "app/gui/edited_instrument.h"
#include "app/gui/labels.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"

void osc_map_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  Instrument stand_in;
  Instrument& inst = edited_instrument(player, stand_in);
  for (size_t k = 0; k < 4; ++k) {
    const Place place =
        k == 0 ? at(x_inner(0), y_below(ids.attack_dialer, 10)) : right_of(ids.osc_map_lists[k - 1], 16);
    // A slot above 3 (hand-edited file) shows no item.
    if (auto item = drop_down_list(ui, ids.osc_map_lists[k], {40, 20}, place, SLOT_NAMES, inst.osc_map[k])) {
      inst.osc_map[k] = static_cast<uint8_t>(*item);
      gui.request_preview();
    }
  }
}
