#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/instrument.h"
#include "sid/sid.h"

namespace {

// A lead sound: a pitch glide up an octave, sine vibrato, a pulse wave whose
// width sweeps, and a held note that never runs out within the measurement.
Instrument lead() {
  Instrument inst;
  inst.attack = 2;
  inst.decay = 6;
  inst.sustain = 10;
  inst.release = 8;
  inst.mode_b[0] = NoteMode::Add;
  inst.base_b[0] = 12;
  inst.vibrato[0] = 0.4;
  inst.wave_a[0] = 0x04;
  inst.wave_b[0] = 0x04;
  inst.pulsewidth_a[0] = 0.1;
  inst.pulsewidth_b[0] = 0.9;
  Oscillator& glide = inst.oscillators[0];
  glide.waveform = Waveform::Triangle;
  glide.frequency = 0.5;
  Oscillator& vibrato = inst.oscillators[1];
  vibrato.waveform = Waveform::Sinus;
  vibrato.frequency = 6.0;
  Oscillator& sweep = inst.oscillators[3];
  sweep.waveform = Waveform::Triangle;
  sweep.frequency = 1.3;
  return inst;
}

void BM_InstrumentTickLive(benchmark::State& state) {
  Instrument inst = lead();
  Sid chip = sid_new(SidModel::Mos8580);
  uint32_t tick = 0;
  for (auto _ : state) inst.tick(tick++, 1, 48, chip, 4);
  benchmark::DoNotOptimize(chip.registers);
  state.SetItemsProcessed(state.iterations());
}

void BM_InstrumentTickExport(benchmark::State& state) {
  Instrument inst = lead();
  uint32_t tick = 0;
  for (auto _ : state) benchmark::DoNotOptimize(inst.export_tick(tick++, 48, 4));
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_InstrumentTickLive);
BENCHMARK(BM_InstrumentTickExport);

}  // namespace
