#include "app/gui/sections.h"

void project_bar(Ui&, Ids&, GuiState&, SidPlayer&) {}
