#pragma once
// The audio output on SDL2's audio subsystem, for the program to hand to the
// player. SDL runs each stream's callback on a thread of its own.

#include "engine/audio_output.h"

const AudioOutput& sdl_audio_output();
