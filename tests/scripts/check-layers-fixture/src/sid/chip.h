#pragma once
#include <SDL2/SDL.h>
#include <cstdint>
#include "sid/registers.h"
#include "../engine/sid_player.h"
#include "engine/instrument.h"
