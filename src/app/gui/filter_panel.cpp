#include "app/gui/sections.h"

void filter_panel(Ui&, Ids&, GuiState&, SidPlayer&) {}
