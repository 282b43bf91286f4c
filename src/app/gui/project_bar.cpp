// The project bar: name box in its frame, LOAD, SAVE, EXPORT, the export's
// quantisation "Q", SIDRESET and the title; below LOAD, the error of the last
// LOAD, SAVE or EXPORT.

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/gui/sections.h"
#include "app/gui/widgets.h"
#include "engine/saturate.h"
#include "project/export_asm.h"
#include "project/project_files.h"

namespace {

constexpr float STATUS_FONT_SIZE = 12;

// Shows an error until the next LOAD, SAVE or EXPORT; no error clears it.
void show_outcome(GuiState& gui, const std::optional<ErrorText>& error) {
  gui.status_text = error ? *error : std::string();
}

// The load reads and checks every file before it changes the player, so a
// failed load leaves the player as it was: the name too, or a following
// EXPORT would write the old song under the name that failed.
void load(GuiState& gui, SidPlayer& player) {
  std::string old_name = player.name;
  player.name = gui.project_name;
  const std::optional<ErrorText> error = load_project(player);
  if (error) {
    player.name = std::move(old_name);
    std::cerr << *error << std::endl;
  } else {
    gui.request_preview();
  }
  show_outcome(gui, error);
}

void save(GuiState& gui, SidPlayer& player) {
  player.name = gui.project_name;
  const std::optional<ErrorText> error = save_project(player);
  if (error) std::cerr << *error << std::endl;
  show_outcome(gui, error);
}

// Cuts the middle out of a text that is wider than `width`, so that both the
// file named at its start and the reason at its end stay in view.
std::string fit(const Ui& ui, const std::string& text, double width) {
  const auto fits = [&](const std::string& s) {
    return ui_detail::text_width(ui, s, STATUS_FONT_SIZE) <= width;
  };
  if (fits(text)) return text;
  // Cut only where a UTF-8 character starts.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  starts.push_back(text.size());
  const size_t middle = starts.size() / 2;
  for (size_t dropped = 1; dropped <= middle; ++dropped) {
    const size_t tail = std::min(middle + dropped, starts.size() - 1);
    std::string shown = text.substr(0, starts[middle - dropped]) + "..." + text.substr(starts[tail]);
    if (fits(shown)) return shown;
  }
  return "...";
}

}  // namespace

void project_bar(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  text(ui, ids.top_anchor, at_inner_top_left(), "", 24);
  bordered_rectangle(ui, ids.name_frame, {200, 20}, right_of(ids.top_anchor, 0), palette::DARK_GREY);
  if (auto edited = text_box(ui, ids.name_box, {180, 20}, right_of(ids.top_anchor, 10), gui.project_name,
                             palette::PALE_GREY)) {
    gui.project_name = std::move(*edited);
    // The key went into the name: it plays no note and moves no transport.
    gui.key_countdown = 0;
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
  // The export is named after the last LOAD or SAVE, not after the box; it
  // reports its own errors on the console.
  for (int n = button(ui, ids.export_button, {80, 20}, right_of(ids.save_button, 16), "EXPORT", palette::RED);
       n > 0; --n) {
    show_outcome(gui, export_asm(player));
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

  if (!gui.status_text.empty()) {
    // In the gap between the bar and the instrument buttons, out of every
    // other widget's way.
    const double width = ui.inner.right() - ui_detail::current(ui, ids.load_button)->rect.x;
    text(ui, ids.status_text, at(x_align(ids.load_button), y_below(ids.load_button, 2)),
         fit(ui, gui.status_text, width), STATUS_FONT_SIZE, palette::RED);
  }
}
