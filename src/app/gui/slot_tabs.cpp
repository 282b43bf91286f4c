#include "app/gui/sections.h"

void slot_tabs(Ui&, Ids&, GuiState&, SidPlayer&) {}
