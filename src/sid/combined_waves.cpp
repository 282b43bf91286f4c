#include "sid/combined_waves.h"

namespace {

constexpr int kBits = 12;

// weight[d]: the weight of a line d bits away, reach^d. Powers by repeated
// products, so every platform builds the same tables.
struct Weights {
  double weight[kBits];
};

Weights weights(double reach) {
  Weights w{};
  w.weight[0] = 1.0;
  for (int d = 1; d < kBits; ++d) w.weight[d] = w.weight[d - 1] * reach;
  return w;
}

// The DAC reading for the AND `bits` of waveforms that drive their lines with `drive`.
uint16_t settle(uint32_t bits, const SidCombinedDrive& drive, const Weights& w) {
  uint32_t out = 0;
  for (int k = 0; k < kBits; ++k) {
    if (!((bits >> k) & 1)) continue;
    double hold = 0.0, pull = 0.0;
    for (int j = 0; j < kBits; ++j) {
      const double weight = w.weight[j > k ? j - k : k - j];
      if ((bits >> j) & 1)
        hold += weight * drive.hold;
      else
        pull += weight * (j == kBits - 1 ? drive.top_pull : 1.0);
    }
    if (hold >= pull) out |= 1u << k;
  }
  return uint16_t(out);
}

}  // namespace

SidCombinedWaves sid_combined_waves(const SidCombinedModel& model) {
  const Weights w = weights(model.reach);
  SidCombinedWaves t{};
  for (uint32_t bits = 0; bits < 4096; ++bits) {
    t.triangle_sawtooth[bits] = settle(bits, model.triangle_sawtooth, w);
    t.pulse_sawtooth[bits] = settle(bits, model.pulse_sawtooth, w);
    t.pulse_triangle[bits] = settle(bits, model.pulse_triangle, w);
    t.pulse_triangle_sawtooth[bits] = settle(bits, model.pulse_triangle_sawtooth, w);
  }
  return t;
}
