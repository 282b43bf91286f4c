#include "sid/filter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The C64 board's output stage: a first-order low-pass at about 16 kHz and a
// first-order high-pass at about 16 Hz.
constexpr double kExternalLowPassHz = 16000.0;
constexpr double kExternalHighPassHz = 16.0;

// Step-invariant one-pole coefficient: stable and exact for a held input at any update rate.
double one_pole(double cutoff_hz, double rate_hz) { return 1.0 - std::exp(-2.0 * kPi * cutoff_hz / rate_hz); }

}  // namespace

void sid_filter_update(Sid& chip) {
  SidFilterState& f = chip.filter;
  const double fc = chip.traits.cutoff_hz(f.cutoff);
  f.k = chip.traits.damping[f.resonance];
  // Keep the cutoff at or below a quarter of the loop's update rate, where
  // the prewarped trapezoidal loop follows the analog response closely; a
  // per-cycle loop never needs more than one step.
  f.substeps = std::clamp(uint32_t(std::ceil(4.0 * fc / f.rate_hz)), 1u, 64u);
  const double g = std::tan(kPi * fc / (f.rate_hz * f.substeps));
  f.a1 = 1.0 / (1.0 + g * (g + f.k));
  f.a2 = g * f.a1;
  f.a3 = g * f.a2;
  // high = in - k * band - low, so the mode sum is a weighted sum of in, band and low.
  const double lp = (f.mode & 1) ? 1.0 : 0.0;
  const double bp = (f.mode & 2) ? 1.0 : 0.0;
  const double hp = (f.mode & 4) ? 1.0 : 0.0;
  f.mix_in = hp;
  f.mix_band = bp - hp * f.k;
  f.mix_low = lp - hp;
}

void sid_external_filter_update(Sid& chip, double rate_hz) {
  chip.external.lp_coef = one_pole(kExternalLowPassHz, rate_hz);
  chip.external.hp_coef = one_pole(kExternalHighPassHz, rate_hz);
}
