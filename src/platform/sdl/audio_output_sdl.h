#pragma once
// The audio output on SDL2's audio subsystem, for the program to hand to the
// player. SDL runs each stream's callback on a thread of its own.

#include <cstdint>

#include "engine/audio_output.h"

const AudioOutput& sdl_audio_output();

// Prints "an error occurred on stream <id>: <SDL's error text>" on the error
// stream, for SDL's event that a stream's device failed or went away; the
// program carries on after it.
void report_stream_error(uint32_t stream_id);
