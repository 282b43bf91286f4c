#include "app/gui/sections.h"

void pitch_osc_row(Ui&, Ids&, GuiState&, SidPlayer&) {}
