// Reads an exported file back the way a player routine would use it and
// checks that it reproduces, tick by tick, the register values that the
// player writes when it plays the same song positions live.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/saturate.h"
#include "engine/sid_player.h"
#include "export_test_support.h"
#include "sid/registers.h"

namespace {

using export_test::make_player;
using export_test::read_file;
using export_test::record_size;
using export_test::run_export;
using export_test::WorkingFolder;

using Registers = std::array<uint8_t, 7>;  // one voice: registers 0..6

// The operands of each label, in file order. Header lines carry their label
// and directive on one line.
std::map<std::string, std::vector<std::string>> parse_asm(const std::string& text) {
  std::map<std::string, std::vector<std::string>> items;
  std::istringstream in(text);
  std::string label;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    std::string operands;
    if (line.rfind(".byte    ", 0) == 0 || line.rfind(".word    ", 0) == 0) {
      operands = line.substr(9);
    } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
      label = line.substr(0, colon);
      items[label];
      const std::string rest = line.substr(colon + 1);
      if (rest.empty()) continue;
      if (rest.rfind(" .byte ", 0) != 0 && rest.rfind(" .word ", 0) != 0) {
        ADD_FAILURE() << "unexpected line: " << line;
        continue;
      }
      operands = rest.substr(7);
    } else {
      ADD_FAILURE() << "unexpected line: " << line;
      continue;
    }
    std::istringstream list(operands);
    for (std::string item; std::getline(list, item, ',');) {
      if (item.rfind(' ', 0) == 0) item.erase(0, 1);
      items[label].push_back(item);
    }
  }
  return items;
}

// Plays voice v's chunks as a player routine does: for each exported pattern
// in song order, `chunks` chunks of `qsize` records, each record applied to
// the voice's registers. Gives the registers after every tick.
std::vector<Registers> replay_voice(const std::map<std::string, std::vector<std::string>>& items, int v,
                                    uint32_t chunks, uint32_t qsize) {
  const std::string n = std::to_string(v + 1);
  std::vector<uint8_t> data;
  for (const std::string& b : items.at("ch" + n)) data.push_back(static_cast<uint8_t>(std::stoul(b)));
  std::vector<Registers> ticks;
  Registers regs{};
  for (const std::string& table : items.at("ch_idx_ptr" + n)) {
    const std::vector<std::string>& offsets = items.at(table);
    EXPECT_EQ(offsets.size(), chunks);
    for (uint32_t c = 0; c < chunks; ++c) {
      size_t at = std::stoul(offsets.at(c));
      for (uint32_t r = 0; r < qsize; ++r) {
        const uint8_t flags = data.at(at);
        EXPECT_LE(at + record_size(flags), data.size());
        ++at;
        if (flags & 0x10) {
          regs[5] = data.at(at++);
          regs[6] = data.at(at++);
        }
        if (flags & 0x01) regs[0] = data.at(at++);
        if (flags & 0x02) regs[1] = data.at(at++);
        if (flags & 0x04) {
          regs[2] = data.at(at++);
          regs[3] = data.at(at++);
        }
        if (flags & 0x08) regs[4] = data.at(at++);
        ticks.push_back(regs);
      }
    }
  }
  return ticks;
}

// The registers of the three voices after every tick that the player itself
// plays in song mode from the song's start to its end, one tick per block.
// The export restarts the tick count given to the instruments with every
// exported pattern, and so does this. The player's rows match the export's
// when a row lasts a power-of-two number of ticks: its integer row step is
// then exact.
std::array<std::vector<Registers>, 3> live_voices(SidPlayer& player) {
  const uint32_t ticks = saturating_cast<uint32_t>(player.ticks_per_row) * 64;
  player.reset();
  player.block_size = 1;
  player.current_pattern = player.start_pattern;
  player.toggle_playing();
  std::vector<SidRegisterWrite> log;
  player.sid.write_log = &log;
  std::array<std::vector<Registers>, 3> out;
  std::array<Registers, 3> regs{};
  for (uint32_t p = player.start_pattern; p <= player.end_pattern; ++p) {
    EXPECT_EQ(player.current_pattern, p);
    player.tick = 0;
    for (uint32_t j = 0; j < ticks; ++j) {
      log.clear();
      player.render_block();
      for (const SidRegisterWrite& w : log) {
        if (w.reg < 3 * VOICE_REGISTERS) regs[w.reg / VOICE_REGISTERS][w.reg % VOICE_REGISTERS] = w.value;
      }
      for (int v = 0; v < 3; ++v) out[v].push_back(regs[v]);
    }
  }
  player.sid.write_log = nullptr;
  return out;
}

// Three instruments per voice: a plain envelope; a pulse wave with a
// pulse-width sweep, vibrato and an automatic release; one that changes slot
// with the phase, switches waveforms, transposes and glides in from 0 Hz
// without restarting its oscillators.
void setup_instruments(SidPlayer& player) {
  InstrumentBank bank;
  bank[0].attack = 2;
  bank[0].decay = 3;
  bank[0].sustain = 10;
  bank[0].release = 4;

  Instrument& pulse = bank[1];
  pulse = export_test::pulse_sweep(1.5, 6.0);
  pulse.hold = 24;
  pulse.release = 2;

  Instrument& slots = bank[2];
  slots.osc_map = {0, 1, 1, 2};
  slots.attack = 1;
  slots.decay = 5;
  slots.sustain = 6;
  slots.release = 3;
  slots.wave_a[1] = 2;
  slots.wave_b[1] = 4;
  slots.pulsewidth_a[1] = 0.5;
  slots.pulsewidth_b[1] = 0.5;
  slots.oscillators[6].frequency = 4.0;
  slots.mode_a[1] = NoteMode::Add;
  slots.base_a[1] = 12;
  slots.mode_b[1] = NoteMode::Add;
  slots.base_b[1] = 12;
  slots.mode_a[2] = NoteMode::Zero;
  slots.oscillators[8].waveform = Waveform::Saw;
  slots.oscillators[8].frequency = 2.0;
  slots.oscillators[8].oneshot = true;
  slots.wave_a[2] = 1;
  slots.wave_b[2] = 1;
  slots.osc_reset = false;

  for (int v = 0; v < 3; ++v) player.instruments[v] = bank;
}

// Notes held over several steps, rests, and instrument changes, from a fixed
// seed; song positions mixing three sequences per voice.
void setup_song(SidPlayer& player) {
  std::mt19937 rng(7);
  Track& t = player.track;
  for (int v = 0; v < 3; ++v) {
    for (int s = 0; s < 3; ++s) {
      Sequence& notes = t.sequences[v][s];
      Sequence& cells = t.patches[v][s];
      int8_t note = -1;
      for (int step = 0; step < 64; ++step) {
        const uint32_t r = rng() % 10;
        // A rest, a new note, or the note held on.
        if (r < 3) {
          note = -1;
        } else if (r < 7) {
          note = static_cast<int8_t>(30 + rng() % 40);
        }
        notes[step] = note;
        cells[step] = rng() % 8 == 0 ? static_cast<int8_t>(rng() % 3) : int8_t{-1};
      }
    }
  }
  for (int p = 0; p < 6; ++p) {
    for (int v = 0; v < 3; ++v) {
      t.patterns[p][v] = static_cast<int16_t>((p + v) % 3);
      t.patch_patterns[p][v] = static_cast<int16_t>((2 * p + v) % 3);
    }
  }
}

// A player with the song, its instruments and the exported song range.
std::unique_ptr<SidPlayer> song_player() {
  auto player = make_player();
  setup_instruments(*player);
  setup_song(*player);
  player->set_ticks_per_row(16.0);  // 1024 ticks per pattern
  player->export_quantsize = 16;    // 64 chunks
  player->song_mode = true;
  player->start_pattern = 1;
  player->end_pattern = 4;
  player->current_patch = {1, 2, 0};
  return player;
}

TEST(ExportDecoder, ReplayedChunksMatchThePlayersLiveRegisterWrites) {
  WorkingFolder folder;
  auto player = song_player();
  const auto run = run_export(*player);
  ASSERT_FALSE(run.error.has_value()) << *run.error;
  const auto items = parse_asm(read_file("ctk/default.asm"));
  ASSERT_EQ(items.at("ctk_ptc"), std::vector<std::string>{"4"});
  ASSERT_EQ(items.at("ctk_qsize"), std::vector<std::string>{"16"});
  ASSERT_EQ(items.at("ctk_ticks"), std::vector<std::string>{"64"});

  auto live_player = song_player();
  const std::array<std::vector<Registers>, 3> live_writes = live_voices(*live_player);

  int note_starts = 0;
  int pulse_ticks = 0;
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    const std::vector<Registers> decoded = replay_voice(items, v, 64, 16);
    const std::vector<Registers>& live = live_writes[v];
    ASSERT_EQ(decoded.size(), live.size());
    ASSERT_EQ(decoded.size(), 4u * 1024);
    int mismatches = 0;
    for (size_t i = 0; i < live.size() && mismatches < 5; ++i) {
      const Registers& d = decoded[i];
      const Registers& l = live[i];
      const bool pulse = (l[4] & 0x40) != 0;
      const bool same = d[0] == l[0] && d[1] == l[1] && d[4] == l[4] && d[5] == l[5] && d[6] == l[6] &&
                        (!pulse || (d[2] == l[2] && d[3] == l[3]));
      if (!same) {
        ++mismatches;
        ADD_FAILURE() << "tick " << i << ": decoded " << testing::PrintToString(d) << ", live "
                      << testing::PrintToString(l);
      }
      if (i > 0 && l[5] != live[i - 1][5]) ++note_starts;
      if (pulse) ++pulse_ticks;
    }
  }
  // The song really exercises envelopes and the pulse width.
  EXPECT_GT(note_starts, 10);
  EXPECT_GT(pulse_ticks, 1000);
}

}  // namespace
