#pragma once
// Oscillators and waveform generators of the three voices (private to the chip).

#include <cstdint>

#include "sid/combined_waves.h"
#include "sid/registers.h"
#include "sid/sid.h"

// The waveform bits of a control register value.
constexpr uint8_t CONTROL_WAVEFORMS = CONTROL_TRIANGLE | CONTROL_SAW | CONTROL_PULSE | CONTROL_NOISE;
constexpr uint8_t TRIANGLE_SAW = CONTROL_TRIANGLE | CONTROL_SAW;
constexpr uint8_t PULSE_SAW = CONTROL_PULSE | CONTROL_SAW;
constexpr uint8_t PULSE_TRIANGLE = CONTROL_PULSE | CONTROL_TRIANGLE;
constexpr uint8_t PULSE_TRIANGLE_SAW = CONTROL_PULSE | CONTROL_TRIANGLE | CONTROL_SAW;

// Waveform selections with a loop of their own; the rest share the general
// one. kWaveTable: a combination read from the model's table, without noise
// and without ring modulation of its triangle.
enum : uint8_t { kWaveHeld, kWaveTriangle, kWaveSawtooth, kWavePulse, kWaveNoise, kWaveTable, kWaveCombined };

// Voice v is hard-synced and ring-modulated by voice (v + 2) % 3: voice 1 by
// voice 3, voice 2 by voice 1, voice 3 by voice 2.
constexpr int sid_sync_source(int v) { return v == 0 ? 2 : v - 1; }

// The noise register after power-on and while the test bit is held: we pick
// 0x7FFFF8 and refill it at once when the test bit is set (real chips refill
// it slowly).
constexpr uint32_t kNoiseStart = 0x7FFFF8;

// Noise output bits 11..4 are register bits 22, 20, 16, 13, 11, 7, 4, 2.
inline uint32_t sid_noise_output(uint32_t r) {
  return ((r >> 22) & 1) << 11 | ((r >> 20) & 1) << 10 | ((r >> 16) & 1) << 9 | ((r >> 13) & 1) << 8 |
         ((r >> 11) & 1) << 7 | ((r >> 7) & 1) << 6 | ((r >> 4) & 1) << 5 | ((r >> 2) & 1) << 4;
}

// The single waveforms of an accumulator value (bits above 23 ignored).
// Triangle: bits 22..11, inverted while bit 23 is set.
inline uint32_t sid_triangle(uint32_t acc) { return ((acc >> 11) ^ (0u - ((acc >> 23) & 1))) & 0xFFF; }
inline uint32_t sid_sawtooth(uint32_t acc) { return (acc >> 12) & 0xFFF; }
inline bool sid_pulse_high(uint32_t acc, uint32_t pw) { return sid_sawtooth(acc) >= pw; }

// One shift of the 23-bit noise register: the new bit 0 is bit 22 XOR bit 17.
inline void sid_noise_shift(SidVoice& v) {
  const uint32_t bit = ((v.noise >> 22) ^ (v.noise >> 17)) & 1;
  v.noise = ((v.noise << 1) | bit) & 0x7FFFFF;
  v.noise_out = sid_noise_output(v.noise);
}

// One cycle of the three accumulators, with noise clocking (accumulator bit
// 19 rising) and hard sync (the source's bit 23 rising resets the voice).
inline void sid_oscillators_cycle(SidVoice* v) {
  uint32_t rise[3];
  for (int i = 0; i < 3; ++i) {
    const uint32_t old = v[i].acc;
    const uint32_t now = (old + v[i].step) & v[i].acc_mask;
    v[i].acc = now;
    const uint32_t up = ~old & now;
    rise[i] = up & 0x800000;
    if (up & 0x80000) [[unlikely]]
      sid_noise_shift(v[i]);
  }
  for (int i = 0; i < 3; ++i) v[i].acc &= ~(v[i].sync_mask & (0u - (rise[sid_sync_source(i)] >> 23)));
}

// Runs the three accumulators `n` cycles at once. Noise shifts as often as
// bit 19 rose (an accumulator kept below bit 23 wraps at a multiple of bit
// 20, so the count holds for it too); a synced voice restarts where its
// source's bit 23 last rose.
inline void sid_oscillators_run(SidVoice* v, uint32_t n) {
  uint64_t end[3];
  for (int i = 0; i < 3; ++i) {
    const uint64_t a = v[i].acc;
    const uint64_t e = a + uint64_t(v[i].step) * n;
    end[i] = e;
    for (uint64_t s = ((e + 0x80000) >> 20) - ((a + 0x80000) >> 20); s != 0; --s) sid_noise_shift(v[i]);
  }
  if ((v[0].sync_mask | v[1].sync_mask | v[2].sync_mask) == 0) [[likely]] {
    for (int i = 0; i < 3; ++i) v[i].acc = uint32_t(end[i]) & v[i].acc_mask;
    return;
  }
  int64_t since_rise[3];  // cycles since the last bit-23 rise, -1 for none
  for (int i = 0; i < 3; ++i) {
    const uint64_t a = v[i].acc, e = end[i];
    since_rise[i] = -1;
    if ((v[i].acc_mask & 0x800000) && ((e + 0x800000) >> 24) != ((a + 0x800000) >> 24)) {
      const uint64_t last = (((e + 0x800000) >> 24) << 24) - 0x800000;
      since_rise[i] = int64_t(n) - int64_t((last - a + v[i].step - 1) / v[i].step);
    }
  }
  for (int i = 0; i < 3; ++i) {
    const int64_t since = since_rise[sid_sync_source(i)];
    if (v[i].sync_mask != 0 && since >= 0)
      v[i].acc = uint32_t(uint64_t(v[i].step) * uint64_t(since)) & v[i].acc_mask;
    else
      v[i].acc = uint32_t(end[i]) & v[i].acc_mask;
  }
}

// The 12-bit waveform DAC input of a voice. Combined waveforms start from
// the bitwise AND of the selected ones, which the model's table then reads
// (noise with others keeps the AND). With no waveform selected the DAC
// keeps its last value.
inline uint32_t sid_wave_output(const SidVoice& v, uint32_t source_acc) {
  const uint32_t acc = v.acc;
  const uint32_t saw = acc >> 12;
  // Triangle: bits 22..11 folded by bit 23 (ring modulation: bit 23 XOR NOT
  // the source's bit 23); with the sawtooth, by the source's bit alone.
  const uint32_t fold = (((acc & v.fold_mask) ^ (~source_acc & v.ring_mask)) >> 23) & 1;
  const uint32_t tri = ((acc >> 11) ^ (0u - fold)) & 0xFFF;
  const uint32_t pulse = (0u - uint32_t(saw >= v.pw)) & 0xFFF;
  const uint32_t out = (tri | ~v.tri_mask) & (saw | ~v.saw_mask) & (pulse | ~v.pulse_mask) &
                       (v.noise_out | ~v.noise_mask) & 0xFFF;
  if (!v.any_wave) return v.wave_out;
  return v.combined ? v.combined[out] : out;
}

// The same output by the voice's waveform selection: the single waveforms
// need a fraction of the general expression, which the fast method computes
// for every voice and output sample.
inline uint32_t sid_wave_output_by_kind(const SidVoice& v, uint32_t source_acc) {
  switch (v.wave_kind) {
    case kWaveHeld:
      return v.wave_out;
    case kWaveTriangle:
      return sid_triangle(v.acc);
    case kWaveSawtooth:
      return sid_sawtooth(v.acc);
    case kWavePulse:
      return sid_pulse_high(v.acc, v.pw) ? 0xFFF : 0;
    case kWaveNoise:
      return v.noise_out;
    default:
      return sid_wave_output(v, source_acc);
  }
}

// Counts down how long the DAC still holds its value with no waveform; after
// that the value has leaked away and reads 0.
inline void sid_dac_hold(SidVoice* v, uint32_t cycles) {
  for (int i = 0; i < 3; ++i) {
    if (!v[i].any_wave && v[i].hold_left > 0) {
      v[i].hold_left -= cycles;
      if (v[i].hold_left <= 0) v[i].wave_out = 0;
    }
  }
}

// Combinations of the sawtooth with the triangle, measured on both models,
// peak at the end of the ramp, where a folded triangle would be near 0: the
// triangle is not folded while the sawtooth is selected too.
constexpr uint32_t sid_fold_mask(uint8_t control) { return (control & TRIANGLE_SAW) == TRIANGLE_SAW ? 0 : 0x800000; }

// On the 6581 the sawtooth's top output line is the accumulator's bit 23
// itself. A combination of the sawtooth with the triangle or the pulse
// holds that line low whenever bit 23 comes up (the AND's other part is low
// there, or too weak to hold one line against its neighbours), and clears
// the bit again: the accumulator runs through its lower half only, twice as
// often, so these waves repeat twice per period with no fundamental (as
// measured, an octave up and hollow). We clear it as soon as such a
// combination is selected. With noise in the mix the top line follows the
// noise; we leave those alone.
inline uint32_t sid_acc_mask(uint8_t control, const SidModelTraits& traits) {
  const uint8_t wave = control & CONTROL_WAVEFORMS;
  const bool held = wave == TRIANGLE_SAW || wave == PULSE_SAW || wave == PULSE_TRIANGLE_SAW;
  return traits.saw_line_writes_back && held ? 0x7FFFFF : 0xFFFFFF;
}

// Applies a write of the control register (the CONTROL_ bits) to the oscillator.
inline void sid_oscillator_control(SidVoice& v, uint8_t value, const SidModelTraits& traits) {
  const bool test = value & CONTROL_TEST;
  v.sync_mask = (value & CONTROL_SYNC) ? 0xFFFFFF : 0;
  v.ring_mask = (value & CONTROL_RING) ? 0x800000 : 0;
  v.tri_mask = (value & CONTROL_TRIANGLE) ? 0xFFF : 0;
  v.saw_mask = (value & CONTROL_SAW) ? 0xFFF : 0;
  v.pulse_mask = (value & CONTROL_PULSE) ? 0xFFF : 0;
  v.noise_mask = (value & CONTROL_NOISE) ? 0xFFF : 0;
  v.fold_mask = sid_fold_mask(value);
  v.acc_mask = sid_acc_mask(value, traits);
  v.acc &= v.acc_mask;
  // Combined waveforms read the model's table; a chip set up without a
  // model (value-initialised traits) has none and plays the plain AND.
  const SidCombinedWaves* table = traits.combined;
  v.combined = nullptr;
  const bool any = (value & CONTROL_WAVEFORMS) != 0;
  switch (value & CONTROL_WAVEFORMS) {
    case 0:
      v.wave_kind = kWaveHeld;
      break;
    case CONTROL_TRIANGLE:
      v.wave_kind = (value & CONTROL_RING) ? kWaveCombined : kWaveTriangle;
      break;
    case CONTROL_SAW:
      v.wave_kind = kWaveSawtooth;
      break;
    case CONTROL_PULSE:
      v.wave_kind = kWavePulse;
      break;
    case CONTROL_NOISE:
      v.wave_kind = kWaveNoise;
      break;
    case TRIANGLE_SAW:
      v.wave_kind = kWaveCombined;
      if (table) v.combined = table->triangle_sawtooth;
      break;
    case PULSE_TRIANGLE_SAW:
      v.wave_kind = kWaveCombined;
      if (table) v.combined = table->pulse_triangle_sawtooth;
      break;
    case PULSE_TRIANGLE:
      v.wave_kind = kWaveCombined;
      if (table) v.combined = table->pulse_triangle;
      break;
    case PULSE_SAW:
      v.wave_kind = kWaveCombined;
      if (table) v.combined = table->pulse_sawtooth;
      break;
    default:  // noise with other waveforms keeps the AND
      v.wave_kind = kWaveCombined;
      break;
  }
  if (v.combined && !(v.ring_mask && v.tri_mask)) v.wave_kind = kWaveTable;
  if (v.any_wave && !any) v.hold_left = traits.dac_hold_cycles;
  v.any_wave = any;
  if (test) {
    // The test bit holds the accumulator at 0, forces the pulse high and
    // refills the noise register.
    v.acc = 0;
    v.step = 0;
    v.pw = 0;
    v.noise = kNoiseStart;
    v.noise_out = sid_noise_output(kNoiseStart);
  } else {
    v.step = v.freq;
    v.pw = v.pw_reg;
  }
}
