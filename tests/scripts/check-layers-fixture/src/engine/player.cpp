#include "engine/player.hh"
#include "engine/track.h"
#include "sid/voice.h"
#include "sid/chip.h"
#include <unistd.h>
#include <vector>
#  include <windows.h>
#include "../app/gui/geometry.h"
#include "engine/../project/export_asm.h"
#include HEADER_OF_THE_DAY
// project's folder is not on this layer's include path.
#include "project/export_asm.h"
