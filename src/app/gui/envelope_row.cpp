#include "app/gui/sections.h"

void envelope_row(Ui&, Ids&, GuiState&, SidPlayer&) {}
