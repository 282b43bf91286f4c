#pragma once
// The sections of the GUI, one file each, in the order build_gui sets them.
// Each sets its widgets and applies their events at once to the GUI state
// and the player.

#include "app/gui/gui_state.h"
#include "app/gui/ids.h"
#include "app/gui/ui.h"
#include "engine/sid_player.h"

void project_bar(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void patch_selector(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void envelope_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void patch_clipboard_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void osc_map_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void slot_tabs(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void slot_clipboard_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void wave_osc_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void pitch_osc_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void vibrato_osc_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void pulse_osc_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void filter_panel(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void tempo_bar(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void pattern_editor(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
void keyboard_panel(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
// Handles the stored key press once; sets no widgets.
void key_handling(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player);
