#include "app/gui/sections.h"

void vibrato_osc_row(Ui&, Ids&, GuiState&, SidPlayer&) {}
