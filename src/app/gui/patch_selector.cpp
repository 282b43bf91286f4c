// The "Patch:" label, the 16 buttons that choose the selected channel's
// edited instrument, and the scope of the instrument preview.

#include "app/gui/sections.h"
#include "app/gui/widgets.h"

namespace {

constexpr Color SELECTED = palette::LIGHT_BLUE;
constexpr Color UNSELECTED = palette::LIGHT_GREY;
constexpr Color SCOPE_GRID = palette::NIGHT_BLUE;

}  // namespace

void patch_selector(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  // Each channel remembers its own choice, so the buttons read and write only this channel's
  // entry.
  const uint16_t ch = player.selected_channel;
  text(ui, ids.patch_label, at(x_inner(0), y_below(ids.top_anchor, 16)), "Patch:", 16);
  ids.patch_buttons.resize(16, ui.id_generator);
  for (uint32_t i = 0; i < 16; ++i) {
    // Chosen before this button's clicks are applied, so a newly clicked button turns light blue
    // on the next pass.
    const Color colour = i == player.selected_patch[ch] ? SELECTED : UNSELECTED;
    // Button 5 stands at 80 + 22 * 5 + 4 = 194 px, the extra 4 coming from the gap after column 3.
    for (int n = button(ui, ids.patch_buttons[i], {20, 20},
                        at(x_inner(80 + column_offset(i)), y_below(ids.top_anchor, 18)), "", colour);
         n > 0; --n) {
      player.selected_patch[ch] = static_cast<uint8_t>(i);
      gui.request_preview();
    }
  }

  static constexpr GridLines LINES[] = {{GridLines::Axis::Vertical, 0.5, 2},
                                        {GridLines::Axis::Horizontal, 0.5, 2},
                                        {GridLines::Axis::Vertical, 0.25, 0.5},
                                        {GridLines::Axis::Horizontal, 0.25, 0.5}};
  // Placed from the last button, so it has to follow the loop that sets the buttons.
  grid(ui, ids.scope_grid, {960, 140}, right_of(ids.patch_buttons[15], 160), {0, 1}, {-0.5, 0.5}, LINES,
       SCOPE_GRID);
  // Size and both axis ranges must match the grid's, or the curve would no longer line up with the
  // grid lines under it.
  plot_path(
      ui, ids.scope_plot, {960, 140}, centred_on(ids.scope_grid), {0, 1}, {-0.5, 0.5},
      [&player](double x) { return preview_plot_point(player, x); }, 1, SELECTED);
}
