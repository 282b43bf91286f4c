#include <SDL.h>
#include "../engine/sid_player.h"
