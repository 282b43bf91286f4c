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
  const double k = chip.traits.damping(f.resonance, f.cutoff);
  // Keep the cutoff at or below a quarter of the loop's update rate, where
  // the prewarped trapezoidal loop follows the analog response closely; a
  // per-cycle loop never needs more than one step.
  f.substeps = std::clamp(uint32_t(std::ceil(4.0 * fc / f.rate_hz)), 1u, 64u);
  const double g = std::tan(kPi * fc / (f.rate_hz * f.substeps));
  const double a1 = 1.0 / (1.0 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  // With integrator states s1 (band) and s2 (low) and v3 = in - s2:
  //   band = a1 s1 + a2 v3, low = s2 + a2 s1 + a3 v3, high = in - k band - low,
  //   s1' = 2 band - s1, s2' = 2 low - s2.
  f.m11 = 2.0 * a1 - 1.0;
  f.m12 = -2.0 * a2;
  f.b1 = 2.0 * a2;
  f.m21 = 2.0 * a2;
  f.m22 = 1.0 - 2.0 * a3;
  f.b2 = 2.0 * a3;
  // The mode sum as weights of in, band and low.
  const double lp = (f.mode & 1) ? 1.0 : 0.0;
  const double bp = (f.mode & 2) ? 1.0 : 0.0;
  const double hp = (f.mode & 4) ? 1.0 : 0.0;
  const double w_in = hp, w_band = bp - hp * k, w_low = lp - hp;
  f.c1 = w_band * a1 + w_low * a2;
  f.c2 = -w_band * a2 + w_low * (1.0 - a3);
  f.d = w_in + w_band * a2 + w_low * a3;
}

void sid_external_filter_update(Sid& chip, double rate_hz) {
  chip.external.lp_coef = one_pole(kExternalLowPassHz, rate_hz);
  chip.external.hp_coef = one_pole(kExternalHighPassHz, rate_hz);
  chip.external.lp_keep = 1.0 - chip.external.lp_coef;
  chip.external.hp_keep = 1.0 - chip.external.hp_coef;
}
