#pragma once
// The first half of the assembler export: the song as compact per-tick SID
// register records. Each voice's records are cut into chunks of qsize ticks;
// a voice keeps one data buffer in which an identical byte run is stored only
// once, and every exported pattern gets per voice a table of its chunks'
// offsets into that buffer.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "engine/instrument.h"
#include "engine/sid_player.h"
#include "project/error_text.h"

// Bytes of distinct chunk data one voice may hold, and bytes of one chunk.
inline constexpr uint64_t EXPORT_BUFFER_SIZE = 65536;
// Song positions one export may cover.
inline constexpr uint32_t EXPORT_MAX_PATTERNS = 64;
// Ticks of one exported pattern: 64 rows of at most 800 ticks.
inline constexpr uint64_t EXPORT_MAX_TICKS_PER_PATTERN = 64 * 800;
inline constexpr int EXPORT_VOICES = VOICES;

// What the encoding hands to the text writer.
struct ExportEncoding {
  uint32_t qsize = 0;               // ticks per chunk
  uint64_t ticks_per_pattern = 0;   // T
  uint64_t chunks_per_pattern = 0;  // T / qsize
  uint32_t pattern_count = 0;       // exported song positions
  // Per voice the distinct chunk bytes; the first voice_data_len[v] are used.
  std::array<std::vector<uint8_t>, EXPORT_VOICES> voice_data;
  std::array<uint64_t, EXPORT_VOICES> voice_data_len{};
  // [pattern][voice][chunk], flattened: the chunk's offset in voice_data.
  std::vector<uint32_t> chunk_offsets;
  // [voice][pattern]: the first exported pattern with the same offset table.
  std::array<std::vector<uint32_t>, EXPORT_VOICES> pattern_map;

  uint32_t& chunk_offset(uint64_t pattern, int voice, uint64_t chunk) {
    return chunk_offsets[(pattern * EXPORT_VOICES + voice) * chunks_per_pattern + chunk];
  }
  uint32_t chunk_offset(uint64_t pattern, int voice, uint64_t chunk) const {
    return chunk_offsets[(pattern * EXPORT_VOICES + voice) * chunks_per_pattern + chunk];
  }
};

// The smallest offset at which `chunk` occurs in `data`, every byte offset
// being a candidate; none in empty data.
std::optional<uint64_t> find_chunk(std::span<const uint8_t> data, std::span<const uint8_t> chunk);

// Clears in `w` every register group that `prev` reported with the same bytes.
void delta_against(VoiceWrites& w, const VoiceWrites& prev);

// Appends the 1 to 8 byte record of `w` (flags, then the flagged groups) at
// `out`; gives its length.
uint32_t encode_record(const VoiceWrites& w, uint8_t* out);

// Why the player cannot be exported as it stands, or nothing. Checks only:
// call before anything changes.
std::optional<ErrorText> check_export(const SidPlayer& player);

// Stops playback, resets the instruments and encodes the exported patterns
// (pattern_map included). The player must have passed check_export. An
// encoding that outgrows the buffers still runs every tick, so the player is
// left as after a complete encoding, and gives the error.
std::variant<ExportEncoding, ErrorText> encode_export(SidPlayer& player);

// Fills pattern_map from chunk_offsets.
void compute_pattern_map(ExportEncoding& enc);
