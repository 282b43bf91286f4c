#include "app/gui/sections.h"

void wave_osc_row(Ui&, Ids&, GuiState&, SidPlayer&) {}
