#include "app/gui/sections.h"

void pattern_editor(Ui&, Ids&, GuiState&, SidPlayer&) {}
