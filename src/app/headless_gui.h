#pragma once
// The GUI without a window: Dear ImGui with its font atlas built in memory
// and a display of 1632 x 837, running build_gui passes on a player. For
// tests and the project-file fuzz target.

#include <filesystem>
#include <span>

#include "app/gui/gui_state.h"
#include "app/gui/ids.h"
#include "app/gui/ui.h"
#include "engine/sid_player.h"

struct HeadlessGui {
  Ui ui;
  Ids ids;
  GuiState gui;

  // Loads the font file; throws std::runtime_error when it cannot.
  explicit HeadlessGui(const std::filesystem::path& font_file);

  // One pass of build_gui with the pointer events given.
  void pass(SidPlayer& player, std::span<const PointerEvent> pointer = {});
};

// The font in the repository's "assets" folder, found from the working
// folder as the program finds it; empty when there is none.
std::filesystem::path find_font_file();
