#include "sid/mixer.h"

#include "sid/filter.h"

namespace {

// Output gain: one centred voice at full envelope and volume 15 swings about
// +-7500, so three voices fit the 16-bit range with room for offsets.
constexpr double kOutputGain = 7500.0 / (2048.0 * 255.0 * 15.0);

}  // namespace

void sid_mixer_update(Sid& chip) {
  const SidFilterState& f = chip.filter;
  for (uint32_t i = 0; i < 3; ++i) {
    const bool in_register = (f.route >> i) & 1;
    const bool routed = chip.filter_on && in_register;
    // Voice 3 off mutes voice 3 only where it is not routed to the filter.
    const bool muted = i == 2 && f.voice3_off && !in_register;
    chip.route_mask[i] = routed ? ~0u : 0u;
    chip.direct_mask[i] = (!routed && !muted) ? ~0u : 0u;
  }
  chip.out_scale = f.volume * kOutputGain;
}
