#include "app/gui/sections.h"

void keyboard_panel(Ui&, Ids&, GuiState&, SidPlayer&) {}
