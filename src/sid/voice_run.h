#pragma once
// Cycle-exact runs of the three voices, computed voice by voice (private to
// the chip). Between events a voice's output is a plain function of its
// accumulator, computed by a branch-free loop per waveform. A voice's own
// events (an envelope step that can change the level, a noise shift of a
// voice that plays noise) are handled inside its run; the only event between
// voices, a bit-23 rise that hard-syncs another voice, goes through the
// general per-cycle step of all three.

#include <algorithm>
#include <cstdint>

#include "sid/envelope.h"
#include "sid/mixer.h"
#include "sid/oscillator.h"
#include "sid/sid.h"

// Cycles until the accumulator next crosses a value that is `half` modulo
// 2 x `half` (the rise of that bit), counting the crossing cycle; ~0u never.
inline uint32_t sid_cycles_to_rise(uint32_t acc, uint32_t step, uint32_t half) {
  if (step == 0) return ~0u;
  const uint32_t boundary = ((acc + half) & ~(2 * half - 1)) + half;
  return (boundary - acc + step - 1) / step;
}

// An envelope whose steps cannot change its level: sustaining, or at 0 after decay or release.
inline bool sid_envelope_frozen(const SidVoice& v) {
  return v.env_state != kEnvAttack &&
         (v.level == 0 || (v.env_state == kEnvDecay && v.level == v.sustain_level));
}

// Cycles until the voice's own next event, counting the event cycle (>= 1).
inline uint32_t sid_cycles_to_voice_event(const SidVoice& v) {
  uint32_t next = ~0u;
  if (!sid_envelope_frozen(v)) {
    const uint32_t to_step = (v.rate_period - v.rate_counter) & 0x7FFF;
    next = to_step == 0 ? 0x8000u : to_step;
  }
  // A noise shift changes the output only of a voice that plays noise.
  if (v.noise_mask != 0) next = std::min(next, sid_cycles_to_rise(v.acc, v.step, 0x80000));
  return next;
}

// Cycles until the next hard-sync reset of any voice, counting that cycle.
// A source kept below bit 23 never resets its voice.
inline uint32_t sid_cycles_to_sync(const SidVoice* v) {
  uint32_t next = ~0u;
  for (int i = 0; i < 3; ++i) {
    const SidVoice& s = v[sid_sync_source(i)];
    if (v[i].sync_mask != 0 && (s.acc_mask & 0x800000)) {
      next = std::min(next, sid_cycles_to_rise(s.acc, s.step, 0x800000));
    }
  }
  return next;
}

// The ring-modulation source's accumulator as a voice run sees it.
struct SidSourceRun {
  uint32_t acc, step, mask;
  uint32_t after(uint32_t cycles) const { return (acc + cycles * step) & mask; }
};

// DAC outputs of `len` cycles without events into out[0..len); `source`
// gives the ring-modulation source's accumulator.
inline void sid_voice_smooth(const SidVoice& v, SidSourceRun source, int32_t zero, uint32_t len,
                             int32_t* out) {
  const uint32_t acc = v.acc, step = v.step;
  const int32_t level = int32_t(v.level);
  switch (v.wave_kind) {
    case kWaveHeld:
    case kWaveNoise: {
      const int32_t s = (int32_t(v.wave_kind == kWaveNoise ? v.noise_out : v.wave_out) - zero) * level;
      for (uint32_t i = 0; i < len; ++i) out[i] = s;
      break;
    }
    case kWaveTriangle:
      for (uint32_t i = 0; i < len; ++i) out[i] = (int32_t(sid_triangle(acc + (i + 1) * step)) - zero) * level;
      break;
    case kWaveSawtooth:
      for (uint32_t i = 0; i < len; ++i) out[i] = (int32_t(sid_sawtooth(acc + (i + 1) * step)) - zero) * level;
      break;
    case kWavePulse: {
      const int32_t high = (0xFFF - zero) * level, low = -zero * level;
      const uint32_t pw = v.pw;
      for (uint32_t i = 0; i < len; ++i) out[i] = sid_pulse_high(acc + (i + 1) * step, pw) ? high : low;
      break;
    }
    case kWaveTable: {
      const uint16_t* table = v.combined;
      const uint32_t mask = v.acc_mask, fold = v.fold_mask, pw = v.pw;
      const uint32_t tri_off = ~v.tri_mask & 0xFFF, saw_off = ~v.saw_mask & 0xFFF,
                     pulse_off = ~v.pulse_mask & 0xFFF;
      for (uint32_t i = 0; i < len; ++i) {
        const uint32_t a = (acc + (i + 1) * step) & mask;
        const uint32_t saw = a >> 12;
        const uint32_t tri = ((a >> 11) ^ (0u - ((a & fold) >> 23))) & 0xFFF;
        const uint32_t pulse = (0u - uint32_t(saw >= pw)) & 0xFFF;
        out[i] = (int32_t(table[(tri | tri_off) & (saw | saw_off) & (pulse | pulse_off)]) - zero) * level;
      }
      break;
    }
    default: {
      SidVoice t = v;
      const uint32_t mask = v.acc_mask;
      for (uint32_t i = 0; i < len; ++i) {
        t.acc = (acc + (i + 1) * step) & mask;
        out[i] = (int32_t(sid_wave_output(t, source.after(i + 1))) - zero) * level;
      }
      break;
    }
  }
}

// Runs one voice `len` cycles in which no hard sync touches it, writing its
// DAC output per cycle into out[0..len) and moving its whole state on.
inline void sid_voice_run(SidVoice& v, SidSourceRun source, int32_t zero, uint32_t len, int32_t* out) {
  uint32_t i = 0;
  while (i < len) {
    const uint32_t smooth = std::min(sid_cycles_to_voice_event(v) - 1, len - i);
    if (smooth > 0) {
      sid_voice_smooth(v, source, zero, smooth, out + i);
      const uint64_t end = uint64_t(v.acc) + uint64_t(v.step) * smooth;
      for (uint64_t s = ((end + 0x80000) >> 20) - ((uint64_t(v.acc) + 0x80000) >> 20); s != 0; --s)
        sid_noise_shift(v);
      v.acc = uint32_t(end) & v.acc_mask;
      source.acc = source.after(smooth);
      sid_envelope_run(v, smooth);  // steps of a frozen envelope change no level
      i += smooth;
      if (v.any_wave) v.wave_out = sid_wave_output(v, source.acc);
      if (i == len) break;
    }
    // The event cycle, in the order of the general step.
    const uint32_t old = v.acc;
    v.acc = (old + v.step) & v.acc_mask;
    if (~old & v.acc & 0x80000) sid_noise_shift(v);
    source.acc = source.after(1);
    sid_envelope_cycle(v);
    v.wave_out = sid_wave_output(v, source.acc);
    out[i] = sid_voice_dac(v, zero);
    ++i;
  }
}

// Runs `len` cycles of the three voices, writing each voice's DAC output per
// cycle into out[voice][0..len).
template <uint32_t kMax>
inline void sid_voices_run(Sid& chip, uint32_t len, int32_t (*out)[kMax]) {
  SidVoice* v = chip.voices;
  const int32_t zero = chip.traits.wave_zero;
  uint32_t j = 0;
  while (j < len) {
    const uint32_t smooth = std::min(sid_cycles_to_sync(v) - 1, len - j);
    if (smooth > 0) {
      const SidSourceRun source[3] = {{v[0].acc, v[0].step, v[0].acc_mask},
                                      {v[1].acc, v[1].step, v[1].acc_mask},
                                      {v[2].acc, v[2].step, v[2].acc_mask}};
      for (int i = 0; i < 3; ++i) sid_voice_run(v[i], source[sid_sync_source(i)], zero, smooth, &out[i][j]);
      j += smooth;
      if (j == len) break;
    }
    // A hard-sync cycle, through the general step of all three voices.
    sid_oscillators_cycle(v);
    for (int i = 0; i < 3; ++i) sid_envelope_cycle(v[i]);
    for (int i = 0; i < 3; ++i) {
      v[i].wave_out = sid_wave_output(v[i], v[sid_sync_source(i)].acc);
      out[i][j] = sid_voice_dac(v[i], zero);
    }
    ++j;
  }
}
