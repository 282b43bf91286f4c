#pragma once
// A header of platform/sdl.
#include <SDL.h>
