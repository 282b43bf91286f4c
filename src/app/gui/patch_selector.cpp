#include "app/gui/sections.h"

void patch_selector(Ui&, Ids&, GuiState&, SidPlayer&) {}
