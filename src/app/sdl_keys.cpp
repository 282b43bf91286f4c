#include "app/sdl_keys.h"

#include "app/gui/key_codes.h"

uint32_t key_code_from_sdl(SDL_Keycode key) {
  if (key >= SDLK_1 && key <= SDLK_9) return key_digit(static_cast<int>(key - SDLK_0));
  if (key == SDLK_0) return key_digit(0);
  // Symbols follow the keyboard layout, so a letter is the one printed on the key.
  if (key >= SDLK_a && key <= SDLK_z) return key_letter(static_cast<char>('A' + (key - SDLK_a)));
  switch (key) {
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_RETURN: return KEY_RETURN;
    case SDLK_SPACE: return KEY_SPACE;
    case SDLK_LSHIFT: return KEY_LEFT_SHIFT;
    case SDLK_RSHIFT: return KEY_RIGHT_SHIFT;
    default: return KEY_NONE;
  }
}
