#include "project/export_encoding.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/saturate.h"
#include "engine/song_cells.h"
#include "project/project_name.h"

namespace {

// The song positions an export covers: first and last, and how many (negative
// when a song end below its start minus one would wrap the count).
struct ExportRange {
  uint32_t first;
  uint32_t last;
  int64_t count;
};

ExportRange export_range(const SidPlayer& player) {
  if (!player.song_mode) return {player.current_pattern, player.current_pattern, 1};
  const int64_t count = int64_t{player.end_pattern} - int64_t{player.start_pattern} + 1;
  return {player.start_pattern, player.end_pattern, count};
}

std::string str(int64_t v) { return std::to_string(v); }

// Why one voice at one song position cannot be read, or nothing: both
// sequences must exist with at least 64 steps, and the instrument cells that
// are read must name one of a bank's 16 instruments.
std::optional<ErrorText> check_cells(const Track& track, uint32_t position, int v) {
  const std::string where = "song position " + str(position) + ", voice " + str(v + 1) + ": ";
  const auto check_sequence = [&](const std::vector<Sequence>& list, int16_t index,
                                  const char* kind) -> std::optional<ErrorText> {
    if (index < 0 || static_cast<size_t>(index) >= list.size())
      return where + kind + " sequence " + str(index) + " does not exist";
    if (list[static_cast<size_t>(index)].size() < SEQUENCE_LENGTH)
      return where + kind + " sequence " + str(index) + " has fewer than 64 steps";
    return std::nullopt;
  };
  const int16_t notes = track.patterns[position][v];
  const int16_t cells = track.patch_patterns[position][v];
  if (auto e = check_sequence(track.sequences[v], notes, "note")) return e;
  if (auto e = check_sequence(track.patches[v], cells, "instrument")) return e;
  const Sequence& seq = track.patches[v][static_cast<size_t>(cells)];
  for (int step = 0; step < SEQUENCE_LENGTH; ++step) {
    if (seq[step] > 15)
      return where + "instrument " + str(seq[step]) + " at step " + str(step) + " is not 0..15";
  }
  return std::nullopt;
}

// Where the bytes of each chunk met so far first occur in one voice's data.
// The data only grows at its end, so a first match, once found, stays the
// first match: a repeated chunk is a hash lookup instead of a scan.
struct FirstMatches {
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, uint64_t, Hash, std::equal_to<>> known;

  static std::string_view key(std::span<const uint8_t> chunk) {
    return {reinterpret_cast<const char*>(chunk.data()), chunk.size()};
  }

  // The first match of `chunk` in the first `used` bytes of `data`.
  std::optional<uint64_t> find(const std::vector<uint8_t>& data, uint64_t used,
                               std::span<const uint8_t> chunk) {
    if (auto it = known.find(key(chunk)); it != known.end()) return it->second;
    auto at = find_chunk(std::span<const uint8_t>(data.data(), used), chunk);
    if (at) known.emplace(key(chunk), *at);
    return at;
  }

  // After `chunk` was appended at `at`: an earlier match can only begin in
  // the bytes just before it, overlapping the appended copy.
  void appended(const std::vector<uint8_t>& data, uint64_t at, std::span<const uint8_t> chunk) {
    if (chunk.empty()) return;
    const uint64_t from = at >= chunk.size() - 1 ? at - (chunk.size() - 1) : 0;
    const auto window = std::span<const uint8_t>(data.data() + from, at + chunk.size() - from);
    known.emplace(key(chunk), from + find_chunk(window, chunk).value_or(at - from));
  }
};

}  // namespace

std::optional<uint64_t> find_chunk(std::span<const uint8_t> data, std::span<const uint8_t> chunk) {
  if (data.empty() || chunk.size() > data.size()) return std::nullopt;
  if (chunk.empty()) return 0;
  // Boyer-Moore-Horspool skips ahead instead of comparing the chunk at every
  // offset; it still gives the first match.
  const auto hit =
      std::search(data.begin(), data.end(), std::boyer_moore_horspool_searcher(chunk.begin(), chunk.end()));
  if (hit == data.end()) return std::nullopt;
  return static_cast<uint64_t>(hit - data.begin());
}

void delta_against(VoiceWrites& w, const VoiceWrites& prev) {
  const auto unchanged = [&](uint8_t bit, bool same) {
    if ((prev.flags & bit) && (w.flags & bit) && same) w.flags &= static_cast<uint8_t>(~bit);
  };
  unchanged(WRITE_FREQ_LO, w.freq_lo == prev.freq_lo);
  unchanged(WRITE_FREQ_HI, w.freq_hi == prev.freq_hi);
  unchanged(WRITE_PULSE_WIDTH, w.pw_lo == prev.pw_lo && w.pw_hi == prev.pw_hi);
  unchanged(WRITE_CONTROL, w.control == prev.control);
  unchanged(WRITE_ENVELOPE, w.ad == prev.ad && w.sr == prev.sr);
}

uint32_t encode_record(const VoiceWrites& w, uint8_t* out) {
  uint32_t n = 0;
  out[n++] = w.flags;
  if (w.flags & WRITE_ENVELOPE) {
    out[n++] = w.ad;
    out[n++] = w.sr;
  }
  if (w.flags & WRITE_FREQ_LO) out[n++] = w.freq_lo;
  if (w.flags & WRITE_FREQ_HI) out[n++] = w.freq_hi;
  if (w.flags & WRITE_PULSE_WIDTH) {
    out[n++] = w.pw_lo;
    out[n++] = w.pw_hi;
  }
  if (w.flags & WRITE_CONTROL) out[n++] = w.control;
  return n;
}

std::optional<ErrorText> check_export(const SidPlayer& player) {
  const std::string refused = "export refused: ";
  if (player.export_quantsize == 0) return refused + "Q (ticks per chunk) is 0; it must be at least 1";
  if (player.tick_scale == 0) return refused + "the tick scale is 0; it must be at least 1";
  const ExportRange range = export_range(player);
  if (range.count < 0) {
    return refused + "the song's end position " + str(range.last) + " lies before its start position " +
           str(range.first);
  }
  if (range.count > EXPORT_MAX_PATTERNS) {
    return refused + str(range.count) + " song positions selected; at most " + str(EXPORT_MAX_PATTERNS) +
           " can be exported";
  }
  const uint64_t ticks_per_row = saturating_cast<uint64_t>(player.ticks_per_row);
  if (ticks_per_row > EXPORT_MAX_TICKS_PER_PATTERN / 64) {
    return refused + "rows of " + std::to_string(ticks_per_row) + " ticks make a pattern longer than " +
           str(EXPORT_MAX_TICKS_PER_PATTERN) + " ticks";
  }
  if (auto e = check_project_name(player.name)) return refused + *e;

  const Track& track = player.track;
  constexpr size_t voices = EXPORT_VOICES;
  if (player.instruments.size() < voices || track.sequences.size() < voices ||
      track.patches.size() < voices) {
    return refused + "the song or the instrument bank has fewer than 3 channels";
  }
  for (int v = 0; v < EXPORT_VOICES; ++v) {
    const int8_t patch = player.current_patch[v];
    if (patch < 0 || patch > 15) {
      return refused + "voice " + str(v + 1) + " plays instrument " + str(patch) + ", which is not 0..15";
    }
  }
  for (int64_t k = 0; k < range.count; ++k) {
    const uint32_t p = range.first + static_cast<uint32_t>(k);
    if (p >= track.patterns.size() || p >= track.patch_patterns.size()) {
      return refused + "song position " + str(p) + " does not exist (the song has " +
             str(static_cast<int64_t>(std::min(track.patterns.size(), track.patch_patterns.size()))) +
             " positions)";
    }
    for (int v = 0; v < EXPORT_VOICES; ++v) {
      if (auto e = check_cells(track, p, v)) return refused + *e;
    }
  }
  return std::nullopt;
}

std::variant<ExportEncoding, ErrorText> encode_export(SidPlayer& player) {
  // The working data of this export.
  ExportEncoding enc;
  enc.qsize = player.export_quantsize;
  const ExportRange range = export_range(player);
  enc.pattern_count = static_cast<uint32_t>(range.count);
  enc.ticks_per_pattern = saturating_cast<uint64_t>(player.ticks_per_row) << 6;
  enc.chunks_per_pattern = enc.ticks_per_pattern / enc.qsize;
  for (auto& data : enc.voice_data) data.assign(EXPORT_BUFFER_SIZE, 0);
  enc.chunk_offsets.assign(uint64_t{enc.pattern_count} * EXPORT_VOICES * enc.chunks_per_pattern, 0);
  std::vector<uint8_t> chunk_buf(EXPORT_BUFFER_SIZE);

  // Every instrument starts silent; current_patch stays.
  player.stop();
  player.reset_instruments();

  // Voice by voice, pattern by pattern, tick by tick.
  const Track& track = player.track;
  const uint32_t ticks = static_cast<uint32_t>(enc.ticks_per_pattern);
  const uint32_t qsize = enc.qsize;
  const double row_advance = static_cast<double>(player.tick_scale) * player.row_step_exact;
  std::optional<ErrorText> error;
  for (int v = 0; v < EXPORT_VOICES; ++v) {
    InstrumentBank& bank = player.instruments[v];
    int8_t& patch = player.current_patch[v];
    std::vector<uint8_t>& data = enc.voice_data[v];
    uint64_t pos = 0;
    VoiceWrites prev;
    FirstMatches matches;
    for (uint32_t k = 0; k < enc.pattern_count; ++k) {
      const uint32_t p = range.first + k;
      const Sequence& notes = track.sequences[v][static_cast<size_t>(track.patterns[p][v])];
      const Sequence& cells = track.patches[v][static_cast<size_t>(track.patch_patterns[p][v])];
      double acc = 0.0;
      for (uint32_t j = 0; j < ticks; ++j) {
        const uint32_t row = row_of(saturating_cast<uint32_t>(acc));
        // check_export made sure that every cell and the playing instrument
        // name one of the bank's 16.
        Instrument& instrument = *change_instrument(&bank, patch, cells[row]);
        const int8_t note = player.muted[v] ? int8_t{-1} : notes[row];
        VoiceWrites w = instrument.export_tick(j, note, player.player_speed);
        const VoiceWrites reported = w;
        if (j > 0) delta_against(w, prev);
        prev = reported;

        // After an error the ticks still run, so the instruments end up as
        // after a complete encoding; nothing more is stored.
        if (!error) {
          uint8_t record[8];
          const uint32_t len = encode_record(w, record);
          if (pos + len > EXPORT_BUFFER_SIZE) {
            error = "export failed: a chunk of voice " + str(v + 1) + " grows beyond " +
                    str(EXPORT_BUFFER_SIZE) + " bytes (Q " + str(qsize) + " with " + str(ticks) +
                    " ticks per pattern)";
          } else {
            std::memcpy(chunk_buf.data() + pos, record, len);
            pos += len;
          }
        }
        if (!error && j % qsize == qsize - 1) {
          const uint64_t c = j / qsize;
          const uint64_t used = enc.voice_data_len[v];
          const std::span<const uint8_t> chunk(chunk_buf.data(), pos);
          if (auto i = matches.find(data, used, chunk)) {
            enc.chunk_offset(k, v, c) = static_cast<uint32_t>(*i);
          } else if (used + pos > EXPORT_BUFFER_SIZE) {
            error = "export failed: voice " + str(v + 1) + " needs more than " + str(EXPORT_BUFFER_SIZE) +
                    " bytes of chunk data";
          } else {
            std::memcpy(data.data() + used, chunk_buf.data(), pos);
            enc.chunk_offset(k, v, c) = static_cast<uint32_t>(used);
            enc.voice_data_len[v] = used + pos;
            matches.appended(data, used, chunk);
          }
          pos = 0;
        }
        acc = acc + row_advance;
      }
    }
  }
  if (error) return *error;
  compute_pattern_map(enc);
  return enc;
}

void compute_pattern_map(ExportEncoding& enc) {
  const uint64_t n = enc.chunks_per_pattern;
  for (int v = 0; v < EXPORT_VOICES; ++v) {
    std::vector<uint32_t>& map = enc.pattern_map[v];
    map.assign(enc.pattern_count, 0);
    for (uint32_t K = 0; K < enc.pattern_count; ++K) {
      map[K] = K;
      if (n == 0) {
        // Empty tables are all equal.
        map[K] = 0;
        continue;
      }
      const uint32_t* table = &enc.chunk_offset(K, v, 0);
      for (uint32_t j = 0; j < K; ++j) {
        if (std::memcmp(&enc.chunk_offset(j, v, 0), table, n * sizeof(uint32_t)) == 0) {
          map[K] = j;
          break;
        }
      }
    }
  }
}
