#include "sid/combined_waves.h"

namespace {

constexpr int kBits = 12;

// weight[d]: the pull of a line felt d bits away, reach^d. Powers by
// repeated products, so every platform builds the same tables.
struct Weights {
  double weight[kBits];
};

Weights weights(double reach) {
  Weights w{};
  w.weight[0] = 1.0;
  for (int d = 1; d < kBits; ++d) w.weight[d] = w.weight[d - 1] * reach;
  return w;
}

// The DAC reading for the AND `bits` of waveforms whose high bits drive a line with `drive`.
uint16_t settle(uint32_t bits, double drive, const Weights& w) {
  double line[kBits];
  for (int j = 0; j < kBits; ++j) line[j] = ((bits >> j) & 1) ? drive : -1.0;
  uint32_t out = 0;
  for (int k = 0; k < kBits; ++k) {
    if (!((bits >> k) & 1)) continue;
    // Mean of the lines around bit k at least 1, without dividing.
    double sum = 0.0, total = 0.0;
    for (int j = 0; j < kBits; ++j) {
      const double weight = w.weight[j > k ? j - k : k - j];
      sum += weight * line[j];
      total += weight;
    }
    if (sum >= total) out |= 1u << k;
  }
  return uint16_t(out);
}

}  // namespace

SidCombinedWaves sid_combined_waves(const SidCombinedDrive& drive) {
  const Weights w = weights(drive.reach);
  SidCombinedWaves t{};
  for (uint32_t bits = 0; bits < 4096; ++bits) {
    t.triangle_sawtooth[bits] = settle(bits, drive.triangle + drive.sawtooth, w);
    t.pulse_sawtooth[bits] = settle(bits, drive.sawtooth, w);
    t.pulse_triangle[bits] = settle(bits, drive.triangle, w);
  }
  return t;
}
