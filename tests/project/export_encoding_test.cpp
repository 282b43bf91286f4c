#include "project/export_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <variant>
#include <vector>

#include "export_test_support.h"

namespace {

using export_test::make_player;
using export_test::record_size;
using Bytes = std::vector<uint8_t>;

TEST(FindChunk, FirstMatchAtAnyByteOffset) {
  struct Case {
    Bytes data, chunk;
    std::optional<uint64_t> at;
  };
  const Case cases[] = {
      {{}, {0}, std::nullopt},  // empty data has no match
      {{}, {}, std::nullopt},
      {{1, 2}, {}, 0},
      {{0, 0}, {0, 0, 0}, std::nullopt},               // longer than the data
      {{7, 0, 0, 0, 2, 0, 0, 0, 0}, {0, 0, 0, 0}, 5},  // first full run
      {{7, 0, 0, 0, 2, 0, 0, 0, 0}, {0, 0}, 1},        // first of several
      {{26, 0, 240, 17, 17, 0, 0}, {17, 0, 0}, 4},     // across a chunk border
      {{1, 2, 3, 1, 2, 3}, {1, 2, 3}, 0},
      {{1, 2, 3}, {1, 2, 3}, 0},
      {{1, 2, 3, 4}, {3, 4}, 2},             // at the very end
      {{1, 2, 3, 4}, {4, 5}, std::nullopt},  // runs past the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_chunk(c.data, c.chunk), c.at)
        << ::testing::PrintToString(c.data) << " / " << ::testing::PrintToString(c.chunk);
  }
}

TEST(ExportRecord, GroupsInTheirOrderAndDeltaAgainstThePreviousReport) {
  const VoiceWrites all{0x1F, 1, 2, 3, 4, 5, 6, 7};
  uint8_t rec[8];
  ASSERT_EQ(encode_record(all, rec), 8u);
  EXPECT_EQ(Bytes(rec, rec + 8), (Bytes{0x1F, 6, 7, 1, 2, 3, 4, 5}));
  EXPECT_EQ(encode_record(VoiceWrites{}, rec), 1u);
  EXPECT_EQ(rec[0], 0);

  // Equal bytes are dropped only when both ticks report the group.
  VoiceWrites w{0x1F, 1, 2, 3, 4, 5, 6, 7};
  delta_against(w, VoiceWrites{0x0B, 1, 9, 3, 4, 5, 6, 7});
  EXPECT_EQ(w.flags, 0x1F & ~0x01 & ~0x08);
  ASSERT_EQ(encode_record(w, rec), 6u);
  EXPECT_EQ(Bytes(rec, rec + 6), (Bytes{0x16, 6, 7, 2, 3, 4}));

  // Pulse width and envelope compare both of their bytes.
  VoiceWrites pulse{0x14, 0, 0, 3, 4, 0, 6, 7};
  delta_against(pulse, VoiceWrites{0x14, 0, 0, 3, 9, 0, 6, 9});
  EXPECT_EQ(pulse.flags, 0x14);
  delta_against(pulse, VoiceWrites{0x14, 0, 0, 3, 4, 0, 6, 7});
  EXPECT_EQ(pulse.flags, 0);
}

ExportEncoding encode(SidPlayer& player) {
  EXPECT_FALSE(check_export(player).has_value());
  auto result = encode_export(player);
  if (auto* e = std::get_if<ErrorText>(&result)) ADD_FAILURE() << *e;
  return std::get<ExportEncoding>(std::move(result));
}

// The records of voice v in exported pattern k, chunk c, up to `count`.
std::vector<Bytes> records(const ExportEncoding& enc, uint32_t k, int v, uint64_t c, size_t count) {
  std::vector<Bytes> out;
  size_t at = enc.chunk_offset(k, v, c);
  for (size_t n = 0; n < count; ++n) {
    const size_t len = record_size(enc.voice_data[v][at]);
    out.emplace_back(enc.voice_data[v].begin() + at, enc.voice_data[v].begin() + at + len);
    at += len;
  }
  return out;
}

TEST(ExportEncoding, SmallSongSharesZeroRunsAcrossChunks) {
  auto player = make_player();
  player->set_ticks_per_row(1.0);
  player->export_quantsize = 16;
  player->track.sequences[0][0].assign(64, 48);
  const ExportEncoding enc = encode(*player);
  EXPECT_EQ(enc.ticks_per_pattern, 64u);
  EXPECT_EQ(enc.chunks_per_pattern, 4u);
  EXPECT_EQ(enc.pattern_count, 1u);
  EXPECT_EQ(enc.voice_data_len, (std::array<uint64_t, 3>{37, 16, 16}));
  Bytes voice1(37, 0);
  for (size_t i = 0; i < 6; ++i) voice1[i] = Bytes{27, 0, 240, 103, 17, 17}[i];
  EXPECT_EQ(Bytes(enc.voice_data[0].begin(), enc.voice_data[0].begin() + 37), voice1);
  EXPECT_EQ(enc.chunk_offsets, (std::vector<uint32_t>{0, 21, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(enc.pattern_map[0], std::vector<uint32_t>{0});
}

TEST(ExportEncoding, EveryPatternStartsWithFullRecordsAndItsOwnTicks) {
  // Song mode over three positions holding the same sustained note: each
  // pattern's first record repeats every group, and the tick restarts at 0,
  // which the phase machine sees as a long time since the phase began.
  auto player = make_player();
  player->set_ticks_per_row(1.0);
  player->export_quantsize = 16;
  player->song_mode = true;
  player->start_pattern = 3;
  player->end_pattern = 5;
  player->track.sequences[0][0].assign(64, 48);
  const ExportEncoding enc = encode(*player);
  ASSERT_EQ(enc.pattern_count, 3u);
  EXPECT_EQ(records(enc, 0, 0, 0, 1)[0], (Bytes{0x1B, 0, 240, 103, 17, 17}));
  EXPECT_EQ(records(enc, 1, 0, 0, 2), (std::vector<Bytes>{{0x0B, 103, 17, 17}, {0}}));
  EXPECT_EQ(records(enc, 2, 0, 0, 1)[0], (Bytes{0x0B, 103, 17, 17}));
  EXPECT_EQ(enc.pattern_map[0], (std::vector<uint32_t>{0, 1, 1}));
  EXPECT_EQ(enc.pattern_map[1], (std::vector<uint32_t>{0, 0, 0}));
}

TEST(ExportEncoding, TicksLeftOverStartTheNextPatternsFirstChunk) {
  // 64 ticks with Q 10: six chunks, and the last four ticks of pattern 0
  // come first in pattern 1's chunk 0.
  auto player = make_player();
  player->set_ticks_per_row(1.0);
  player->export_quantsize = 10;
  player->song_mode = true;
  player->end_pattern = 1;
  player->track.sequences[0][0].assign(64, -1);
  player->track.sequences[0][0][62] = 50;  // starts on tick 62 of each pattern
  const ExportEncoding enc = encode(*player);
  ASSERT_EQ(enc.chunks_per_pattern, 6u);
  const std::vector<Bytes> first = records(enc, 1, 0, 0, 14);
  EXPECT_EQ(first[0], Bytes{0});
  EXPECT_EQ(first[2], (Bytes{0x1B, 0, 240, 0x88, 0x13, 17}));  // tick 62: D-4 starts
  EXPECT_EQ(first[3], (Bytes{0x08, 16}));                      // tick 63: released
  // Pattern 1, tick 0: the release began "long ago" and ends.
  EXPECT_EQ(first[4], (Bytes{0x1B, 0, 0, 0x88, 0x13, 8}));
  for (size_t n = 5; n < 14; ++n) EXPECT_EQ(first[n], Bytes{0}) << n;
}

TEST(ExportEncoding, NonIntegralTicksPerRowCutsTheLastRowShort) {
  auto player = make_player();
  player->set_ticks_per_row(70.5);
  player->track.sequences[0][0].assign(64, -1);
  player->track.sequences[0][0][63] = 48;
  const ExportEncoding enc = encode(*player);
  EXPECT_EQ(enc.ticks_per_pattern, 4480u);
  EXPECT_EQ(enc.chunks_per_pattern, 448u);
  // Row 63 starts on tick 4442 (63 x 70.5 = 4441.5) and lasts 38 ticks.
  const std::vector<Bytes> chunk = records(enc, 0, 0, 444, 10);
  EXPECT_EQ(chunk[1], Bytes{0});
  EXPECT_EQ(chunk[2][0], 0x1B);
}

TEST(ExportEncoding, OffsetsAreThoseOfAPlainFirstMatchScan) {
  // Short patterns of short notes and a pulse sweep: many chunks recur, some
  // only partly, and zero runs meet across chunk borders.
  auto player = make_player();
  player->set_ticks_per_row(4.0);  // 256 ticks, 32 chunks of 8
  player->export_quantsize = 8;
  player->song_mode = true;
  player->end_pattern = 7;
  Instrument& sweep = player->instruments[1][0];
  sweep.wave_a = {4, 4, 4, 4};
  sweep.wave_b = {4, 4, 4, 4};
  sweep.pulsewidth_b[0] = 1.0;
  sweep.oscillators[3].waveform = Waveform::Triangle;
  sweep.oscillators[3].frequency = 3.0;
  std::mt19937 rng(3);
  for (int v = 0; v < 2; ++v) {
    for (int s = 0; s < 3; ++s) {
      for (int8_t& cell : player->track.sequences[v][s]) {
        cell = rng() % 3 == 0 ? static_cast<int8_t>(40 + rng() % 4) : int8_t{-1};
      }
    }
    for (int p = 0; p < 8; ++p) player->track.patterns[p][v] = static_cast<int16_t>(p % 3 == 2 ? p % 2 : 2);
  }
  const ExportEncoding enc = encode(*player);
  for (int v = 0; v < 3; ++v) {
    Bytes plain;
    for (uint32_t k = 0; k < enc.pattern_count; ++k) {
      for (uint64_t c = 0; c < enc.chunks_per_pattern; ++c) {
        Bytes chunk;
        for (const Bytes& r : records(enc, k, v, c, enc.qsize)) chunk.insert(chunk.end(), r.begin(), r.end());
        uint64_t at = plain.size();
        if (auto found = find_chunk(plain, chunk)) {
          at = *found;
        } else {
          plain.insert(plain.end(), chunk.begin(), chunk.end());
        }
        ASSERT_EQ(enc.chunk_offset(k, v, c), at) << "voice " << v << ", pattern " << k << ", chunk " << c;
      }
    }
    EXPECT_EQ(Bytes(enc.voice_data[v].begin(), enc.voice_data[v].begin() + enc.voice_data_len[v]), plain);
  }
  EXPECT_GT(enc.voice_data_len[1], 300u);
}

}  // namespace
