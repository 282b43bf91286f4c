#pragma once
// The voice DACs, routing and master volume (private to the chip).

#include <cstdint>

#include "sid/sid.h"

// Recomputes routing masks and output scale after register 23 or 24 or a
// filter switch change.
void sid_mixer_update(Sid& chip);

// One voice's DAC: the 12-bit waveform around the model's zero point times the envelope.
inline int32_t sid_voice_dac(const SidVoice& v, int32_t wave_zero) {
  return (int32_t(v.wave_out) - wave_zero) * int32_t(v.level);
}

// The chip's output from the voices' DACs through filter, volume and mixer,
// before the board's output stage; `filter` runs the filter on its input.
template <class FilterFn>
inline double sid_mix(Sid& chip, FilterFn filter) {
  int32_t routed = 0, direct = 0;
  for (int i = 0; i < 3; ++i) {
    const int32_t s = sid_voice_dac(chip.voices[i], chip.traits.wave_zero);
    routed += s & int32_t(chip.route_mask[i]);
    direct += s & int32_t(chip.direct_mask[i]);
  }
  return (double(direct) + filter(double(routed)) + chip.traits.mixer_dc) * chip.out_scale;
}
