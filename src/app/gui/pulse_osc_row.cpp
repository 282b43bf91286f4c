#include "app/gui/sections.h"

void pulse_osc_row(Ui&, Ids&, GuiState&, SidPlayer&) {}
