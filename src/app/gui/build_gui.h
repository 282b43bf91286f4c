#pragma once
// The whole GUI of one pass: the preview countdown, the canvas, every
// section in its fixed order, the canvas's scrollbar and the key handling.

#include "app/gui/gui_state.h"
#include "app/gui/ids.h"
#include "app/gui/ui.h"
#include "engine/sid_player.h"

// The window the GUI is laid out for, in logical pixels.
inline constexpr Size GUI_WINDOW_SIZE = {1632, 837};

void build_gui(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
