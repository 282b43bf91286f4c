// Running the chip: per-cycle emulation for interpolate and the resamplers,
// steps of about clock / rate cycles for the fast method.

#include <algorithm>
#include <cmath>

#include "sid/envelope.h"
#include "sid/filter.h"
#include "sid/mixer.h"
#include "sid/oscillator.h"
#include "sid/resampler.h"
#include "sid/sid.h"
#include "sid/voice_run.h"

namespace {

constexpr int64_t kOne = int64_t(1) << 32;  // one cycle (or intermediate sample) in 32.32

inline int16_t to_int16(double y) {
  if (y >= 32767.0) return 32767;
  if (y <= -32768.0) return -32768;
  return int16_t(y < 0.0 ? y - 0.5 : y + 0.5);
}

// The waveform of every voice after its oscillator moved.
inline void update_waves(Sid& chip) {
  SidVoice* v = chip.voices;
  for (int i = 0; i < 3; ++i) v[i].wave_out = sid_wave_output_by_kind(v[i], v[sid_sync_source(i)].acc);
}

// Runs `n` chip cycles, handing each cycle's output (after the board's
// output stage) to `sink`. Filter and output-stage states live in locals
// for the run: they form the longest dependency chain of a cycle.
template <class Sink>
[[gnu::always_inline]] inline void run_cycles(Sid& chip, uint32_t n, Sink&& sink) {
  constexpr uint32_t kBlock = 64;
  int32_t dac[3][kBlock];
  while (n > 0) {
    const uint32_t len = n < kBlock ? n : kBlock;
    n -= len;
    sid_voices_run<kBlock>(chip, len, dac);
    // Local copies keep the filter and output-stage states in registers for
    // the whole block instead of going through memory every cycle.
    SidFilterState f = chip.filter;
    SidExternalFilter e = chip.external;
    const bool external = chip.external_filter_on;
    for (uint32_t i = 0; i < len; ++i) {
      const int32_t voices[3] = {dac[0][i], dac[1][i], dac[2][i]};
      const double out = sid_mix(chip, voices, [&f](double in) { return sid_filter_step(f, in); });
      sink(external ? sid_external_filter_step(e, out) : out);
    }
    chip.filter.ic1 = f.ic1;
    chip.filter.ic2 = f.ic2;
    chip.external.lp = e.lp;
    chip.external.hp = e.hp;
  }
}

// Fast method: `n` cycles at once, without output.
inline void chip_run(Sid& chip, uint32_t n) {
  sid_oscillators_run(chip.voices, n);
  for (int i = 0; i < 3; ++i) sid_envelope_run(chip.voices[i], n);
  sid_dac_hold(chip.voices, n);
}

// Fast method: the output sample of the chip as it stands.
inline double chip_sample(Sid& chip) {
  update_waves(chip);
  const SidVoice* v = chip.voices;
  const int32_t zero = chip.traits.wave_zero;
  const int32_t voices[3] = {sid_voice_dac(v[0], zero), sid_voice_dac(v[1], zero), sid_voice_dac(v[2], zero)};
  const double out = sid_mix(chip, voices, [&](double in) { return sid_filter_substeps(chip.filter, in); });
  return chip.external_filter_on ? sid_external_filter_step(chip.external, out) : out;
}

SidClockResult clock_fast(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity,
                          uint32_t interleave) {
  uint32_t n = 0;
  while (cycles > 0) {
    const uint64_t k = uint64_t(chip.next_sample >> 32) + 1;
    if (k > cycles) {
      chip_run(chip, cycles);
      chip.next_sample -= int64_t(cycles) * kOne;
      cycles = 0;
      break;
    }
    chip_run(chip, uint32_t(k));
    cycles -= uint32_t(k);
    chip.next_sample += chip.sample_step - int64_t(k) * kOne;
    buffer[size_t(n) * interleave] = to_int16(chip_sample(chip));
    sid_flush_tiny(chip);
    if (++n == capacity) break;
  }
  return {n, cycles};
}

// Cycles to run in one block: at most kMaxBlock, the budget, and no further
// than the cycle that yields the output filling the buffer. `next` (32.32,
// >= 0) is the time to the next output in units of `unit` cycles, `phase`
// the cycles already run of the current unit, and `step` the time between outputs.
constexpr uint32_t kMaxBlock = 1024;

inline uint32_t block_length(uint32_t cycles, uint32_t room, int64_t next, int64_t step, uint32_t unit,
                             uint32_t phase) {
  const int64_t last = next + int64_t(std::min(room, kMaxBlock) - 1) * step;
  const uint64_t until_full = uint64_t(last >> 32) * unit + (unit - phase);
  return uint32_t(std::min<uint64_t>({cycles, kMaxBlock, until_full}));
}

SidClockResult clock_interpolate(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity,
                                 uint32_t interleave) {
  double y[kMaxBlock + 1];  // y[0]: the cycle before the block
  uint32_t n = 0;
  while (cycles > 0 && n < capacity) {
    const uint32_t len = block_length(cycles, capacity - n, chip.next_sample, chip.sample_step, 1, 0);
    y[0] = chip.last_out;
    uint32_t i = 1;
    run_cycles(chip, len, [&y, &i](double out) { y[i++] = out; });
    sid_dac_hold(chip.voices, len);
    cycles -= len;
    chip.last_out = y[len];
    // Every instant inside the block, between the two cycles around it.
    const int64_t end = int64_t(len) * kOne;
    while (chip.next_sample < end) {
      const uint32_t j = uint32_t(chip.next_sample >> 32);
      const double frac = double(chip.next_sample & (kOne - 1)) / double(kOne);
      buffer[size_t(n++) * interleave] = to_int16(y[j] + frac * (y[j + 1] - y[j]));
      chip.next_sample += chip.sample_step;
    }
    chip.next_sample -= end;
    sid_flush_tiny(chip);
  }
  return {n, cycles};
}

SidClockResult clock_resample(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity,
                              uint32_t interleave) {
  SidResampler& r = chip.resampler;
  uint32_t n = 0;
  auto emit_due = [&] {
    while (r.next2 < 0 && n < capacity) {
      buffer[size_t(n++) * interleave] =
          to_int16(sid_resampler_output(r, double(r.next2 + kOne) / double(kOne)));
      r.next2 += r.step2;
    }
  };
  // Output instants still pending from the last call (the buffer was full).
  emit_due();
  while (cycles > 0 && n < capacity) {
    const uint32_t len = block_length(cycles, capacity - n, r.next2, r.step2, r.decimation, r.phase1);
    float* dst = sid_resampler_reserve(r, len);
    uint32_t i = 0;
    run_cycles(chip, len, [dst, &i](double out) { dst[i++] = float(out); });
    sid_dac_hold(chip.voices, len);
    cycles -= len;
    // Every intermediate sample due inside the block, with the outputs it brings.
    const uint32_t start = r.pos1;
    for (uint32_t t = r.decimation - r.phase1; t <= len; t += r.decimation) {
      r.pos1 = start + t;
      sid_resampler_decimate(r);
      r.next2 -= kOne;
      emit_due();
    }
    r.pos1 = start + len;
    r.phase1 = (r.phase1 + len) % r.decimation;
    sid_flush_tiny(chip);
  }
  return {n, cycles};
}

}  // namespace

SidClockResult sid_clock(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity,
                         uint32_t interleave) {
  if (capacity == 0) return {0, cycles};
  switch (chip.sampling) {
    case SidSampling::Interpolate:
      return clock_interpolate(chip, cycles, buffer, capacity, interleave);
    case SidSampling::Resample:
    case SidSampling::ResampleFast:
      return clock_resample(chip, cycles, buffer, capacity, interleave);
    case SidSampling::Fast:
      break;
  }
  return clock_fast(chip, cycles, buffer, capacity, interleave);
}
