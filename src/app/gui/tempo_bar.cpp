#include "app/gui/sections.h"

void tempo_bar(Ui&, Ids&, GuiState&, SidPlayer&) {}
