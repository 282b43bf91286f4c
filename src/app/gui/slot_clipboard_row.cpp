#include "app/gui/sections.h"

void slot_clipboard_row(Ui&, Ids&, GuiState&, SidPlayer&) {}
