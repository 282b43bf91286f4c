#pragma once
// The song: a song order of positions and per-channel note and instrument
// sequences.

#include <array>
#include <cstdint>
#include <vector>

// One song position: per channel the index of a sequence.
using SongPosition = std::array<int16_t, 16>;
// 64 cells: notes 0..95 or instrument numbers 0..15; negative = empty.
using Sequence = std::vector<int8_t>;

inline constexpr int CHANNELS = 16;
// Channels 0..VOICES-1 are played, one on each voice of the chip, and edited.
inline constexpr int VOICES = 3;
inline constexpr int SONG_POSITIONS = 64;
inline constexpr int LAST_SONG_POSITION = SONG_POSITIONS - 1;
inline constexpr int SEQUENCES_PER_CHANNEL = 32;
inline constexpr int SEQUENCE_LENGTH = 64;

// The row within a sequence of a 16.16 fixed-point row position.
inline uint32_t row_of(uint32_t position) { return (position >> 16) & (SEQUENCE_LENGTH - 1); }

struct Track {
  std::vector<SongPosition> patterns;        // note sequence per position and channel
  std::vector<SongPosition> patch_patterns;  // instrument sequence per position and channel
  std::vector<std::vector<Sequence>> sequences;  // [channel][sequence][step] note cells
  std::vector<std::vector<Sequence>> patches;    // [channel][sequence][step] instrument cells

  // 64 positions of zeros; 16 channels of 32 empty sequences of 64 cells.
  static Track make_default();

  bool operator==(const Track&) const = default;
};
