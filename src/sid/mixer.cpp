#include "sid/mixer.h"

#include <type_traits>

#include "sid/model.h"

namespace {

// The voices' DC is a property of the chip's output stage: it is largest at
// the top volume with every voice unrouted (or through the low-pass) and
// silent, and on the board the output stage's coupling capacitor takes it
// away. With that stage switched off we take out this largest DC instead,
// so the output idles near 0 at full volume and keeps its headroom, while
// writes of the volume register still step the output as much as before.
double max_mixer_dc(const SidModelTraits& traits) {
  constexpr double kVoices = double(std::extent_v<decltype(Sid::voices)>);
  return kVoices * traits.voice_dc * kMaxVolume * traits.output_gain;
}

}  // namespace

void sid_mixer_update(Sid& chip) {
  const SidFilterState& f = chip.filter;
  chip.direct_dc = 0.0;
  chip.routed_dc = 0.0;
  for (uint32_t i = 0; i < 3; ++i) {
    const bool in_register = (f.route >> i) & 1;
    const bool routed = chip.filter_on && in_register;
    // Voice 3 off mutes voice 3 only where it is not routed to the filter.
    const bool muted = i == 2 && f.voice3_off && !in_register;
    chip.route_mask[i] = routed ? ~0u : 0u;
    chip.direct_mask[i] = (!routed && !muted) ? ~0u : 0u;
    // A voice's DC goes where the voice goes.
    if (routed) chip.routed_dc += chip.traits.voice_dc;
    if (!routed && !muted) chip.direct_dc += chip.traits.voice_dc;
  }
  chip.out_scale = f.volume * chip.traits.output_gain;
  chip.output_dc = chip.external_filter_on ? 0.0 : max_mixer_dc(chip.traits);
}
