#include "engine/player.h"

#include <unistd.h>
#include <vector>
#  include <windows.h>

#include "../app/gui/geometry.h"
#include "project/export_asm.h"
#include "sid/sid.h"
#include HEADER_OF_THE_DAY
