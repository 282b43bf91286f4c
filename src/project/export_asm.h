#pragma once
// The assembler export: the current song position, or the song's range of
// positions, as assembler data in "./ctk/<name>.asm", with its size report on
// the console.

#include <optional>

#include "engine/sid_player.h"
#include "project/error_text.h"

// Refuses a song it cannot export before anything changes; otherwise stops
// playback, resets the instruments and writes the file. Every error is
// printed on the error stream and given back; no file is left behind then.
std::optional<ErrorText> export_asm(SidPlayer& player);
