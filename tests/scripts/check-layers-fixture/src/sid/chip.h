#pragma once
// A library's header, and a higher layer reached by a relative include.
#include <SDL2/SDL.h>
#include <cstdint>
#include "sid/registers.h"
#include "../engine/sid_player.h"
