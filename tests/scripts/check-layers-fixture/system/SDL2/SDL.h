#pragma once
// SDL2/SDL.h: a library's header, in place of the real one.
