#pragma once
// The per-model constants of the two chips, each defined in its model's own file.

#include <cstdint>

#include "sid/sid.h"

SidModelTraits sid_traits_6581();
SidModelTraits sid_traits_8580();

// A voice's DAC swing at full envelope, waveform 0 to 0xFFF, and the top
// volume: the units in which each model states its output level.
constexpr double kVoiceSwing = 4095.0 * 255.0;
constexpr double kMaxVolume = 15.0;

// Output units per voice DAC unit and volume step for a model whose full
// pulse voice at top volume swings `pulse_swing` units peak to peak.
constexpr double sid_output_gain(double pulse_swing) { return pulse_swing / (kVoiceSwing * kMaxVolume); }

// Filter damping (1/Q) at resonance 0, 8 and 15; in between it moves linearly.
struct SidDampingPoints {
  double at0, at8, at15;
};

inline double sid_damping_between(const SidDampingPoints& k, uint32_t resonance) {
  if (resonance <= 8) return k.at0 + (k.at8 - k.at0) * resonance / 8.0;
  return k.at8 + (k.at15 - k.at8) * (resonance - 8) / 7.0;
}
