// Emulation speed of the SID chip for each sampling method and model, as a
// multiple of real time (985248 cycles per second): three voices playing
// through the low-pass filter, either triangle, pulse with moving width and
// noise (the default rows), or with the first two voices on combined
// waveforms, triangle+sawtooth and pulse+triangle (the rows with waves:1).
// Goal, for the fast method: in scripts/bench.sh.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "sid/registers.h"
#include "sid/sid.h"

namespace {

constexpr double kPalClock = PAL_CLOCK_HZ;
constexpr uint32_t kTickCycles = 1228;  // one player tick at 16 ticks per frame

void write_voice(Sid& chip, uint8_t v, uint16_t freq, uint8_t waves) {
  sid_write(chip, voice_register(v, VOICE_FREQ_LO), freq & 0xFF);
  sid_write(chip, voice_register(v, VOICE_FREQ_HI), freq >> 8);
  sid_write(chip, voice_register(v, VOICE_ATTACK_DECAY), 0x22);
  sid_write(chip, voice_register(v, VOICE_SUSTAIN_RELEASE), 0xA8);
  sid_write(chip, voice_register(v, VOICE_CONTROL), uint8_t(waves | CONTROL_GATE));
}

// The three voices' waveforms of each set.
constexpr uint8_t kWaveSets[][3] = {
    {CONTROL_TRIANGLE, CONTROL_PULSE, CONTROL_NOISE},
    {CONTROL_TRIANGLE | CONTROL_SAW, CONTROL_PULSE | CONTROL_TRIANGLE, CONTROL_NOISE},
};

void sid_clock_bench(benchmark::State& state, int64_t waves) {
  const auto method = SidSampling(state.range(0));
  const auto model = state.range(1) == 0 ? SidModel::Mos6581 : SidModel::Mos8580;
  Sid chip = sid_new(model);
  sid_set_sampling(chip, method, kPalClock, 44100.0);
  sid_write(chip, CUTOFF_LO_REGISTER, 0x05);
  sid_write(chip, CUTOFF_HI_REGISTER, 0x80);
  sid_write(chip, RESONANCE_ROUTING_REGISTER, 0x87);  // resonance 8, all voices through the filter
  sid_write(chip, MODE_VOLUME_REGISTER, MODE_LOW_PASS | MODE_VOLUME_MASK);  // volume 15
  const uint8_t* set = kWaveSets[waves];
  write_voice(chip, 0, 7493, set[0]);
  write_voice(chip, 1, 3747, set[1]);
  write_voice(chip, 2, 30000, set[2]);
  int16_t buffer[1024];
  uint32_t tick = 0;
  uint64_t cycles = 0;
  for (auto _ : state) {
    const uint16_t pw = uint16_t(0x200 + (tick * 7) % 0xC00);
    sid_write(chip, voice_register(1, VOICE_PW_LO), pw & 0xFF);
    sid_write(chip, voice_register(1, VOICE_PW_HI), pw >> 8);
    const SidClockResult r = sid_clock(chip, kTickCycles, buffer, 1024, 1);
    benchmark::DoNotOptimize(buffer[0]);
    cycles += kTickCycles - r.cycles_left;
    ++tick;
  }
  state.counters["x_realtime"] = benchmark::Counter(double(cycles) / kPalClock, benchmark::Counter::kIsRate);
}

// Registered twice so that the default rows keep their names
// (BM_SidClock/method:M/model:N) and only the combined rows carry waves:1.
const bool kRegistered = [] {
  benchmark::RegisterBenchmark("BM_SidClock", sid_clock_bench, 0)
      ->ArgNames({"method", "model"})
      ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_SidClock",
                               [](benchmark::State& state) { sid_clock_bench(state, state.range(2)); })
      ->ArgNames({"method", "model", "waves"})
      ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {1}})
      ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
