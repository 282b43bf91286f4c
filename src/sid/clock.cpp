// Running the chip: per-cycle emulation for interpolate and the resamplers,
// steps of about clock / rate cycles for the fast method.

#include <cmath>

#include "sid/envelope.h"
#include "sid/filter.h"
#include "sid/mixer.h"
#include "sid/oscillator.h"
#include "sid/resampler.h"
#include "sid/sid.h"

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
  for (int i = 0; i < 3; ++i) v[i].wave_out = sid_wave_output(v[i], v[sid_sync_source(i)].acc);
}

// One chip cycle; returns the output after the board's output stage.
inline double chip_cycle(Sid& chip) {
  SidVoice* v = chip.voices;
  sid_oscillators_cycle(v);
  for (int i = 0; i < 3; ++i) sid_envelope_cycle(v[i]);
  update_waves(chip);
  const double out = sid_mix(chip, [&](double in) { return sid_filter_step(chip.filter, in); });
  return chip.external_filter_on ? sid_external_filter_step(chip.external, out) : out;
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
  const double out = sid_mix(chip, [&](double in) { return sid_filter_substeps(chip.filter, in); });
  return chip.external_filter_on ? sid_external_filter_step(chip.external, out) : out;
}

SidClockResult clock_fast(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity, uint32_t interleave) {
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

SidClockResult clock_interpolate(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity,
                                 uint32_t interleave) {
  uint32_t n = 0;
  double cur = chip.last_out;
  while (cycles > 0) {
    const uint64_t k = uint64_t(chip.next_sample >> 32) + 1;
    const uint32_t run = k > cycles ? cycles : uint32_t(k);
    double prev = cur;
    for (uint32_t i = 0; i < run; ++i) {
      prev = cur;
      cur = chip_cycle(chip);
    }
    sid_dac_hold(chip.voices, run);
    cycles -= run;
    chip.next_sample -= int64_t(run) * kOne;
    if (chip.next_sample >= 0) break;
    // The sample instant lies inside the last cycle.
    const double frac = double(chip.next_sample + kOne) / double(kOne);
    buffer[size_t(n) * interleave] = to_int16(prev + frac * (cur - prev));
    chip.next_sample += chip.sample_step;
    sid_flush_tiny(chip);
    if (++n == capacity) break;
  }
  chip.last_out = cur;
  return {n, cycles};
}

SidClockResult clock_resample(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity,
                              uint32_t interleave) {
  SidResampler& r = chip.resampler;
  uint32_t n = 0;
  // Output instants still pending from the last call (the buffer was full).
  while (r.next2 < 0) {
    if (n == capacity) return {n, cycles};
    buffer[size_t(n) * interleave] = to_int16(sid_resampler_output(r, double(r.next2 + kOne) / double(kOne)));
    r.next2 += r.step2;
    ++n;
  }
  while (cycles > 0) {
    const uint32_t due = r.decimation - r.phase1;
    const uint32_t run = due > cycles ? cycles : due;
    for (uint32_t i = 0; i < run; ++i) sid_resampler_push(r, float(chip_cycle(chip)));
    sid_dac_hold(chip.voices, run);
    cycles -= run;
    r.phase1 += run;
    if (r.phase1 < r.decimation) break;
    r.phase1 = 0;
    sid_resampler_decimate(r);
    r.next2 -= kOne;
    bool full = false;
    while (r.next2 < 0) {
      if (n == capacity) {
        full = true;
        break;
      }
      buffer[size_t(n) * interleave] = to_int16(sid_resampler_output(r, double(r.next2 + kOne) / double(kOne)));
      r.next2 += r.step2;
      ++n;
    }
    sid_flush_tiny(chip);
    if (full || n == capacity) break;
  }
  return {n, cycles};
}

}  // namespace

SidClockResult sid_clock(Sid& chip, uint32_t cycles, int16_t* buffer, uint32_t capacity, uint32_t interleave) {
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
