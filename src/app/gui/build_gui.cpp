/*
 * Runs one GUI pass: advances the preview countdown, then lets each section place its widgets and
 * apply input to the shared GuiState and SidPlayer. The order matters, because sections position
 * themselves against ids placed earlier, as envelope_row does below the patch buttons.
 */
#include "app/gui/build_gui.h"

#include "app/gui/sections.h"
#include "app/gui/widgets.h"

namespace {

// Renders the preview when the countdown that GuiState::request_preview set
// runs out.
void count_down_preview(GuiState& gui, SidPlayer& player) {
  if (gui.preview_countdown == 0) return;
  // A request sets 10, so an edit in pass n renders in pass n + 10 unless another restarts the
  // count.
  --gui.preview_countdown;
  if (gui.preview_countdown == 0) player.render_preview();
}

}  // namespace

void build_gui(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  count_down_preview(gui, player);
  widget::canvas(ui, ids.canvas);
  project_bar(ui, ids, gui, player);
  patch_selector(ui, ids, gui, player);
  envelope_row(ui, ids, gui, player);
  patch_clipboard_row(ui, ids, gui, player);
  osc_map_row(ui, ids, gui, player);
  slot_tabs(ui, ids, gui, player);
  slot_clipboard_row(ui, ids, gui, player);
  wave_osc_row(ui, ids, gui, player);
  pitch_osc_row(ui, ids, gui, player);
  vibrato_osc_row(ui, ids, gui, player);
  pulse_osc_row(ui, ids, gui, player);
  filter_panel(ui, ids, gui, player);
  tempo_bar(ui, ids, gui, player);
  pattern_editor(ui, ids, gui, player);
  keyboard_panel(ui, ids, gui, player);
  widget::canvas_scrollbar(ui, ids.scrollbar);
  key_handling(ui, ids, gui, player);
}
