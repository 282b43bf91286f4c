#pragma once
// The voice DACs, routing and master volume (private to the chip).

#include <cstdint>

#include "sid/sid.h"

// Recomputes routing masks, the voices' DC, the output scale and the DC
// taken out of the output after register 23 or 24 or a switch of the filter
// or the board's output stage changes.
void sid_mixer_update(Sid& chip);

// One voice's DAC: the 12-bit waveform around the model's zero point times the envelope.
inline int32_t sid_voice_dac(const SidVoice& v, int32_t wave_zero) {
  return (int32_t(v.wave_out) - wave_zero) * int32_t(v.level);
}

// The chip's output from the voices' DAC values and DC through filter,
// volume and mixer, before the board's output stage (less `output_dc`);
// `filter` runs the filter on its input.
template <class FilterFn>
inline double sid_mix(const Sid& chip, const int32_t (&dac)[3], FilterFn filter) {
  const int32_t routed = (dac[0] & int32_t(chip.route_mask[0])) + (dac[1] & int32_t(chip.route_mask[1])) +
                         (dac[2] & int32_t(chip.route_mask[2]));
  const int32_t direct = (dac[0] & int32_t(chip.direct_mask[0])) + (dac[1] & int32_t(chip.direct_mask[1])) +
                         (dac[2] & int32_t(chip.direct_mask[2]));
  return (double(direct) + chip.direct_dc + filter(double(routed) + chip.routed_dc)) * chip.out_scale -
         chip.output_dc;
}
