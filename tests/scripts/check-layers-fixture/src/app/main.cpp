// src/app is not judged.
#include <SDL.h>
#include <unistd.h>
#include "../engine/player.hh"
#include "../platform/sdl/audio_output_sdl.h"
#include "app/main.h"
