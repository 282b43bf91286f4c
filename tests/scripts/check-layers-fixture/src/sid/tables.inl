// Tables for chip.cpp: a file named .inl reaching a higher layer.
#include "../engine/tables_layout.h"
