#pragma once
// Reading and writing the cells of a song position, and what an instrument
// cell does to its voice. A hand-edited project can hold fewer positions,
// sequences or cells than the player addresses, and negative sequence
// indices: such a cell does not exist, and these functions say so instead of
// reaching outside the lists.

#include <cstdint>

#include "engine/instrument.h"
#include "engine/track.h"

// The note cell (or instrument cell) of `channel` at song position
// `position`, step `step`; null when the song has no such cell.
int8_t* note_cell(Track& track, uint32_t position, uint32_t channel, uint32_t step);
const int8_t* note_cell(const Track& track, uint32_t position, uint32_t channel, uint32_t step);
int8_t* patch_cell(Track& track, uint32_t position, uint32_t channel, uint32_t step);
const int8_t* patch_cell(const Track& track, uint32_t position, uint32_t channel, uint32_t step);

// The cell's value, -1 (empty) when it does not exist.
inline int8_t cell_value(const int8_t* cell) { return cell ? *cell : int8_t{-1}; }

// The instrument change of a voice that reads instrument cell `cell`, as the
// player and the export both make it. `bank` is the voice's bank entry (null
// when the song has none) and `playing` the number of its playing instrument.
// A cell naming another of the 16 instruments ends the note of the playing
// one, if `playing` names one, and becomes `playing`; a negative cell keeps
// the playing instrument, and so does a cell above 15, which names none.
// Gives the instrument that plays now; null when `playing` names none.
Instrument* change_instrument(InstrumentBank* bank, int8_t& playing, int8_t cell);
