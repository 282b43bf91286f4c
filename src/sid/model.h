#pragma once
// The per-model constants of the two chips, each defined in its model's own file.

#include "sid/sid.h"

SidModelTraits sid_traits_6581();
SidModelTraits sid_traits_8580();

// A voice's DAC swing at full envelope, waveform 0 to 0xFFF, and the top
// volume: the units in which each model states its output level.
constexpr double kVoiceSwing = 4095.0 * 255.0;
constexpr double kMaxVolume = 15.0;

// Filter damping (1/Q) per resonance nibble, falling linearly in 1/Q from
// q_min at resonance 0 to q_max at 15 (our model of the resonance control).
inline void sid_damping_from_q(double q_min, double q_max, double (&damping)[16]) {
  for (int r = 0; r < 16; ++r) damping[r] = 1.0 / q_min + (1.0 / q_max - 1.0 / q_min) * r / 15.0;
}
