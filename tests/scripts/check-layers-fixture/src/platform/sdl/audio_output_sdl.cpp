#include "platform/sdl/audio_output_sdl.h"
#include <SDL.h>
#include "engine/track.h"
#include "sid/registers.h"
#include "../../project/export.h"
