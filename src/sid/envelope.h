#pragma once
// Envelope generators of the three voices (private to the chip).

#include <cstdint>

#include "sid/sid.h"

enum : uint8_t { kEnvAttack = 0, kEnvDecay = 1, kEnvRelease = 2 };

// Measured rate periods in cycles for rate nibbles 0..15 (attack, decay and release alike).
constexpr uint32_t kRatePeriod[16] = {9,   32,  63,   95,   149,  220,   267,   313,
                                      392, 977, 1954, 3126, 3907, 11720, 19532, 31251};

// Decay and release step the counter only every N-th rate period: N = 1 above
// 93, 2 down to 55, 4 down to 27, 8 down to 15, 16 down to 7, 30 down to 1, 1 at 0.
constexpr uint32_t sid_exp_period(uint32_t level) {
  return level > 93   ? 1
         : level > 54 ? 2
         : level > 26 ? 4
         : level > 14 ? 8
         : level > 6  ? 16
         : level > 0  ? 30
                      : 1;
}

// One step of the envelope counter, due when the rate counter met the period.
inline void sid_envelope_step(SidVoice& v) {
  if (v.env_state == kEnvAttack) {
    v.exp_counter = 0;
    if (v.level != 255) ++v.level;
    if (v.level == 255) {
      v.env_state = kEnvDecay;
      v.rate_period = kRatePeriod[v.decay];
    }
  } else {
    if (++v.exp_counter < v.exp_period) return;
    v.exp_counter = 0;
    // Decay stops on equality with the sustain level only, so a level already
    // below it falls on to 0; nothing falls below 0.
    if (v.level != 0 && (v.env_state == kEnvRelease || v.level != v.sustain_level)) --v.level;
  }
  v.exp_period = sid_exp_period(v.level);
}

// One cycle: the 15-bit rate counter steps the envelope when it equals the
// period. A period written below the counter is only met after the counter
// wraps at 2^15 (the chip's ADSR delay).
inline void sid_envelope_cycle(SidVoice& v) {
  v.rate_counter = (v.rate_counter + 1) & 0x7FFF;
  if (v.rate_counter == v.rate_period) [[unlikely]] {
    v.rate_counter = 0;
    sid_envelope_step(v);
  }
}

// `n` cycles at once, stepping at exactly the cycles the per-cycle path would.
inline void sid_envelope_run(SidVoice& v, uint32_t n) {
  for (;;) {
    uint32_t to_step = (v.rate_period - v.rate_counter) & 0x7FFF;
    if (to_step == 0) to_step = 0x8000;
    if (n < to_step) {
      v.rate_counter = (v.rate_counter + n) & 0x7FFF;
      return;
    }
    n -= to_step;
    v.rate_counter = 0;
    sid_envelope_step(v);
  }
}

// The rate period the current phase uses.
inline void sid_envelope_period(SidVoice& v) {
  const uint8_t rate = v.env_state == kEnvAttack ? v.attack : v.env_state == kEnvDecay ? v.decay : v.release;
  v.rate_period = kRatePeriod[rate];
}

// Gate edges: 0 -> 1 starts the attack, 1 -> 0 the release, from any phase.
inline void sid_envelope_gate(SidVoice& v, bool old_gate, bool gate) {
  if (gate == old_gate) return;
  v.env_state = gate ? kEnvAttack : kEnvRelease;
  sid_envelope_period(v);
}

inline void sid_envelope_attack_decay(SidVoice& v, uint8_t value) {
  v.attack = value >> 4;
  v.decay = value & 15;
  sid_envelope_period(v);
}

inline void sid_envelope_sustain_release(SidVoice& v, uint8_t value) {
  v.sustain_level = uint32_t(value >> 4) * 0x11;
  v.release = value & 15;
  sid_envelope_period(v);
}
