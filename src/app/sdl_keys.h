#pragma once
// SDL's key symbols in the program's key numbering (app/gui/key_codes.h).

#include <SDL_keycode.h>

#include <cstdint>

uint32_t key_code_from_sdl(SDL_Keycode key);
