#include "app/gui/sections.h"

void osc_map_row(Ui&, Ids&, GuiState&, SidPlayer&) {}
