// The project bar: name box in its frame, LOAD, SAVE, EXPORT, the export's
// quantisation "Q", SIDRESET and the title; below LOAD, the outcome of the
// last LOAD, SAVE or EXPORT: what it did, or its error in red.

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/gui/sections.h"
#include "app/gui/widgets.h"
#include "engine/saturate.h"
#include "project/export_asm.h"
#include "project/export_text.h"
#include "project/project_files.h"

namespace {

constexpr float STATUS_FONT_SIZE = 12;

// Shown until the next LOAD, SAVE or EXPORT.
void show_success(GuiState& gui, std::string text) { gui.status = {std::move(text), false, {}}; }
void show_error(GuiState& gui, const ErrorText& error) { gui.status = {error, true, {}}; }

// The load reads and checks every file before it changes the player, so a
// failed load leaves the player as it was: the name too, or a following
// EXPORT would write the old song under the name that failed.
void load(GuiState& gui, SidPlayer& player) {
  std::string old_name = player.name;
  player.name = gui.project_name;
  const std::string folder = project_folder(player.name);
  const std::variant<LoadFound, ErrorText> loaded = load_project(player);
  if (const ErrorText* error = std::get_if<ErrorText>(&loaded)) {
    player.name = std::move(old_name);
    std::cerr << *error << std::endl;
    show_error(gui, *error);
    return;
  }
  gui.request_preview();
  const bool found = std::get<LoadFound>(loaded) == LoadFound::Project;
  show_success(gui, (found ? "loaded " : "no project ") + folder);
}

void save(GuiState& gui, SidPlayer& player) {
  player.name = gui.project_name;
  if (const std::optional<ErrorText> error = save_project(player)) {
    std::cerr << *error << std::endl;
    show_error(gui, *error);
    return;
  }
  show_success(gui, "saved " + project_folder(player.name));
}

// The export is named after the last LOAD or SAVE, not after the box; it
// reports its own errors on the console.
void export_song(GuiState& gui, SidPlayer& player) {
  const std::variant<ExportSize, ErrorText> exported = export_asm(player);
  if (const ErrorText* error = std::get_if<ErrorText>(&exported)) {
    show_error(gui, *error);
    return;
  }
  // The number is the song data the console's total counts, not the file's size.
  show_success(gui, "exported " + export_path(player.name) + " (" +
                        std::to_string(std::get<ExportSize>(exported).total_bytes) + " bytes of song data)");
}

}  // namespace

void project_bar(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  text(ui, ids.top_anchor, at_inner_top_left(), "", 24);
  bordered_rectangle(ui, ids.name_frame, {200, 20}, right_of(ids.top_anchor, 0), palette::DARK_GREY);
  if (auto edited = text_box(ui, ids.name_box, {180, 20}, right_of(ids.top_anchor, 10), gui.project_name,
                             palette::PALE_GREY)) {
    gui.project_name = std::move(*edited);
  }
  for (int n = button(ui, ids.load_button, {80, 20}, right_of(ids.name_box, 64), "LOAD", palette::BLUE);
       n > 0; --n) {
    load(gui, player);
  }
  for (int n =
           button(ui, ids.save_button, {80, 20}, right_of(ids.load_button, 16), "SAVE", palette::DARK_RED);
       n > 0; --n) {
    save(gui, player);
  }
  for (int n = button(ui, ids.export_button, {80, 20}, right_of(ids.save_button, 16), "EXPORT", palette::RED);
       n > 0; --n) {
    export_song(gui, player);
  }
  if (auto v = number_dialer(ui, ids.quant_dialer, {60, 20}, right_of(ids.export_button, 16), "Q",
                             player.export_quantsize, 0, 255, 0)) {
    player.export_quantsize = saturating_cast<uint16_t>(*v);
  }
  for (int n = button(ui, ids.sidreset_button, {80, 20}, right_of(ids.quant_dialer, 76.8), "SIDRESET"); n > 0;
       --n) {
    player.reset();
  }
  text(ui, ids.title_text, right_of(ids.sidreset_button, 624), "chiptrek v" CHIPTREK_VERSION, 12,
       palette::BLUE);

  if (!gui.status.text.empty()) {
    // In the gap between the bar and the instrument buttons, out of every
    // other widget's way; cut to the width once per message.
    const double width = ui.inner.right() - ui_detail::current(ui, ids.load_button)->rect.x;
    const auto measure = [&](std::string_view s) { return ui_detail::text_width(ui, s, STATUS_FONT_SIZE); };
    text(ui, ids.status_text, at(x_align(ids.load_button), y_below(ids.load_button, 2)),
         gui.status.fitted.fit(gui.status.text, width, measure), STATUS_FONT_SIZE,
         gui.status.error ? palette::RED : palette::PALE_GREY);
  }
}
