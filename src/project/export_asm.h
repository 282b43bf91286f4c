#pragma once
// The assembler export: the current song position, or the song's range of
// positions, as assembler data in "./ctk/<name>.asm", with its size report on
// the console.

#include <cstdint>
#include <variant>

#include "engine/sid_player.h"
#include "project/error_text.h"

// The size an export reports: the bytes of every voice's index tables and
// data, the total of its console line.
struct ExportSize {
  uint64_t total_bytes = 0;
};

// Refuses a song it cannot export before anything changes; otherwise stops
// playback, resets the instruments and writes the file. Gives its size, or
// the error, which is also printed on the error stream; no file is left
// behind then.
std::variant<ExportSize, ErrorText> export_asm(SidPlayer& player);
