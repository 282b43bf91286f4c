// The assembler export of a whole song, beside the instrument ticks that it
// cannot avoid: 64 song positions cycling through four distinct patterns at
// the default tempo (4480 ticks per pattern), Q 10. Its goal, a bound on
// the export's cost over the bare ticks that keeps chunk search and text
// cheap, is in scripts/bench.sh with the other goals.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/saturate.h"
#include "engine/sid_player.h"
#include "project/export_asm.h"
#include "project/export_encoding.h"

namespace {

// Three instruments per voice: a plain envelope, a pulse sweep with vibrato
// and an automatic release, and a transposing saw that changes slot in
// release.
InstrumentBank make_bank() {
  InstrumentBank bank;
  bank[0].attack = 1;
  bank[0].decay = 4;
  bank[0].sustain = 9;
  bank[0].release = 5;

  Instrument& lead = bank[1];
  lead.wave_a = {4, 4, 4, 4};
  lead.wave_b = {4, 4, 4, 4};
  lead.pulsewidth_a[0] = 0.2;
  lead.pulsewidth_b[0] = 0.6;
  lead.oscillators[3].waveform = Waveform::Triangle;
  lead.oscillators[3].frequency = 2.0;
  lead.vibrato[0] = 0.3;
  lead.oscillators[1].waveform = Waveform::Sinus;
  lead.oscillators[1].frequency = 5.0;
  lead.hold = 96;
  lead.release = 3;

  Instrument& bass = bank[2];
  bass.osc_map = {0, 0, 0, 1};
  bass.wave_a = {2, 1, 2, 2};
  bass.wave_b = {2, 1, 2, 2};
  bass.mode_a[1] = NoteMode::Sub;
  bass.base_a[1] = 12;
  bass.mode_b[1] = NoteMode::Sub;
  bass.base_b[1] = 12;
  bass.release = 6;
  return bank;
}

// Four distinct patterns per voice: notes every few rows, rests between them,
// and the instrument changing within the pattern.
std::unique_ptr<SidPlayer> make_song() {
  auto player =
      std::make_unique<SidPlayer>(AudioDevice{}, AudioFormat{44100, 2, SampleFormat::F32}, 1, 0, true, 0.2);
  const InstrumentBank bank = make_bank();
  for (int v = 0; v < 3; ++v) player->instruments[v] = bank;
  Track& t = player->track;
  for (int v = 0; v < 3; ++v) {
    for (int s = 0; s < 4; ++s) {
      Sequence& notes = t.sequences[v][s];
      Sequence& cells = t.patches[v][s];
      notes.assign(64, -1);
      cells.assign(64, -1);
      const int every = 2 + (s + v) % 3;
      for (int step = 0; step < 64; step += every) {
        notes[step] = static_cast<int8_t>(36 + 12 * v + (step * 5 + s * 3) % 17);
        if (step + 1 < 64) notes[step + 1] = notes[step];  // held for a second step
      }
      cells[0] = static_cast<int8_t>((v + s) % 3);
      cells[32] = static_cast<int8_t>((v + s + 1) % 3);
    }
  }
  for (int p = 0; p < 64; ++p) {
    for (int v = 0; v < 3; ++v) {
      t.patterns[p][v] = static_cast<int16_t>(p % 4);
      t.patch_patterns[p][v] = static_cast<int16_t>(p % 4);
    }
  }
  player->song_mode = true;
  player->start_pattern = 0;
  player->end_pattern = 63;
  player->export_quantsize = 10;
  return player;
}

// The export writes into "./ctk" and prints its total: run it in a private
// folder with standard output sent to /dev/null while timing.
struct Sandbox {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir;
  int saved_stdout = -1;
  Sandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "chiptrek-export-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    std::filesystem::current_path(dir);
    std::cout.flush();
    std::fflush(stdout);
    saved_stdout = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
  }
  ~Sandbox() {
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(saved_stdout, 1);
    ::close(saved_stdout);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

void BM_ExportWholeSong(benchmark::State& state) {
  auto player = make_song();
  Sandbox sandbox;
  for (auto _ : state) {
    auto exported = export_asm(*player);
    if (auto* error = std::get_if<ErrorText>(&exported)) {
      state.SkipWithError(error->c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("ctk/default.asm"));
}
BENCHMARK(BM_ExportWholeSong)->Unit(benchmark::kMillisecond);

// The encoding alone: ticks, records and chunk search, without the text.
void BM_ExportEncodingOnly(benchmark::State& state) {
  auto player = make_song();
  for (auto _ : state) {
    auto result = encode_export(*player);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ExportEncodingOnly)->Unit(benchmark::kMillisecond);

// The same instrument ticks in export mode, in the export's order, with the
// same cells and instrument changes, and nothing done with the results.
void BM_BareInstrumentTicks(benchmark::State& state) {
  auto player = make_song();
  SidPlayer& p = *player;
  const uint32_t ticks = saturating_cast<uint32_t>(p.ticks_per_row) * 64;
  const double advance = p.tick_scale * p.row_step_exact;
  for (auto _ : state) {
    for (InstrumentBank& bank : p.instruments) {
      for (Instrument& i : bank) i.reset();
    }
    for (int v = 0; v < 3; ++v) {
      int8_t patch = p.current_patch[v];
      for (uint32_t pos = p.start_pattern; pos <= p.end_pattern; ++pos) {
        const Sequence& notes = p.track.sequences[v][p.track.patterns[pos][v]];
        const Sequence& cells = p.track.patches[v][p.track.patch_patterns[pos][v]];
        double acc = 0.0;
        for (uint32_t j = 0; j < ticks; ++j) {
          const uint32_t row = row_of(saturating_cast<uint32_t>(acc));
          if (cells[row] >= 0 && cells[row] != patch) {
            p.instruments[v][patch].reset();
            patch = cells[row];
          }
          benchmark::DoNotOptimize(p.instruments[v][patch].export_tick(j, notes[row], p.player_speed));
          acc = acc + advance;
        }
      }
    }
  }
}
BENCHMARK(BM_BareInstrumentTicks)->Unit(benchmark::kMillisecond);

}  // namespace
