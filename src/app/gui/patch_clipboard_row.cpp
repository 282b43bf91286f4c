#include "app/gui/sections.h"

void patch_clipboard_row(Ui&, Ids&, GuiState&, SidPlayer&) {}
