/*
 * Resolves position, channel and step to a cell's address through one bounds-checked lookup,
 * shared by note and instrument cells, const or not. The pointers lead into the track's own
 * vectors, so resizing those invalidates them. Instrument changes take the cell's value instead
 * and update the caller's playing number.
 */
#include "engine/song_cells.h"

#include <array>
#include <vector>

namespace {

// Channel list, then the position's entry for the channel (sign-extended, so
// a negative entry names no sequence), then the sequence, then the step.
template <class Sequences>
auto find_cell(const std::vector<SongPosition>& order, Sequences& sequences, uint32_t position,
               uint32_t channel, uint32_t step) -> decltype(&sequences[0][0][0]) {
  if (channel >= sequences.size() || position >= order.size()) return nullptr;
  const SongPosition& entries = order[position];
  if (channel >= entries.size()) return nullptr;
  const int32_t index = entries[channel];
  auto& channel_sequences = sequences[channel];
  // The order can name a sequence the channel lacks: with 32 sequences, index 32 or -1 gives null.
  if (index < 0 || static_cast<uint32_t>(index) >= channel_sequences.size()) return nullptr;
  auto& sequence = channel_sequences[static_cast<uint32_t>(index)];
  if (step >= sequence.size()) return nullptr;
  return &sequence[step];
}

}  // namespace

Instrument* change_instrument(InstrumentBank* bank, int8_t& playing, int8_t cell) {
  const auto names_one = [](int8_t patch) {
    return patch >= 0 && static_cast<size_t>(patch) < std::tuple_size_v<InstrumentBank>;
  };
  const auto instrument = [&](int8_t patch) {
    return bank != nullptr && names_one(patch) ? &(*bank)[static_cast<size_t>(patch)] : nullptr;
  };
  // With 2 playing, cell 5 resets instrument 2 and stores 5; cells 2, -1 and 16 change nothing, so
  // a repeated number doesn't cut the note.
  if (names_one(cell) && cell != playing) {
    if (Instrument* old = instrument(playing)) old->reset();
    // Stored even when the bank is null, so the number is kept although the result is null.
    playing = cell;
  }
  return instrument(playing);
}

int8_t* note_cell(Track& track, uint32_t position, uint32_t channel, uint32_t step) {
  return find_cell(track.patterns, track.sequences, position, channel, step);
}
const int8_t* note_cell(const Track& track, uint32_t position, uint32_t channel, uint32_t step) {
  return find_cell(track.patterns, track.sequences, position, channel, step);
}
int8_t* patch_cell(Track& track, uint32_t position, uint32_t channel, uint32_t step) {
  return find_cell(track.patch_patterns, track.patches, position, channel, step);
}
const int8_t* patch_cell(const Track& track, uint32_t position, uint32_t channel, uint32_t step) {
  return find_cell(track.patch_patterns, track.patches, position, channel, step);
}
