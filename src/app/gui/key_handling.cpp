#include "app/gui/sections.h"

void key_handling(Ui&, Ids&, GuiState&, SidPlayer&) {}
