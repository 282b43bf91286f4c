#include "sid/resampler.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Pass band: up to 20 kHz, or 0.9 of the Nyquist frequency at lower rates.
constexpr double kPassHz = 20000.0;
constexpr double kPassOfNyquist = 0.9;

struct Quality {
  double stop_db;          // stop-band attenuation of both stages
  uint32_t phases;         // kernel table rows per intermediate sample
  bool interpolate_phase;  // blend neighbouring rows
};
// Exact: 100 dB, well below 16-bit quantisation, and blended rows.
constexpr Quality kExact = {100.0, 64, true};
// Fast: 70 dB, shorter kernels and the nearest of finer rows.
constexpr Quality kFast = {70.0, 256, false};

// Zeroth-order modified Bessel function, for the Kaiser window.
double bessel_i0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 60; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

double kaiser_beta(double stop_db) {
  if (stop_db > 50.0) return 0.1102 * (stop_db - 8.7);
  if (stop_db >= 21.0) return 0.5842 * std::pow(stop_db - 21.0, 0.4) + 0.07886 * (stop_db - 21.0);
  return 0.0;
}

// Kaiser's estimate of the length for a transition of `width` (in cycles per
// sample), rounded up to a multiple of 8 for the dot product.
uint32_t kaiser_taps(double stop_db, double width) {
  const double n = (stop_db - 8.0) / (2.285 * 2.0 * kPi * width) + 1.0;
  return (uint32_t(std::ceil(n)) + 7u) & ~7u;
}

// Windowed sinc with cutoff `fc` (cycles per sample) at offset t (samples)
// from the centre of a window spanning +-half.
double windowed_sinc(double t, double fc, double half, double beta) {
  const double x = t / half;
  if (x <= -1.0 || x >= 1.0) return 0.0;
  const double arg = 2.0 * fc * t;
  const double sinc = arg == 0.0 ? 1.0 : std::sin(kPi * arg) / (kPi * arg);
  return 2.0 * fc * sinc * bessel_i0(beta * std::sqrt(1.0 - x * x)) / bessel_i0(beta);
}

}  // namespace

void sid_resampler_design(SidResampler& r, double clock_hz, double rate_hz, bool exact) {
  const Quality q = exact ? kExact : kFast;
  const double pass = std::min(kPassHz, kPassOfNyquist * rate_hz / 2.0);
  const double beta = kaiser_beta(q.stop_db);

  // Pick the first stage's decimation that makes the two stages cheapest.
  double best_cost = 0.0;
  for (uint32_t d : {4u, 8u, 16u, 32u, 64u}) {
    const double mid = clock_hz / d;
    const double stop1 = mid - pass;  // everything from here on folds into the pass band
    const double stop2 = std::min(rate_hz, mid) - pass;
    if (stop1 <= pass * 1.2 || stop2 <= pass) continue;
    const uint32_t taps1 = kaiser_taps(q.stop_db, (stop1 - pass) / clock_hz);
    const uint32_t taps2 = kaiser_taps(q.stop_db, (stop2 - pass) / mid);
    const double cost =
        double(taps1) / d * clock_hz + double(taps2) * rate_hz * (q.interpolate_phase ? 2 : 1);
    if (best_cost == 0.0 || cost < best_cost) {
      best_cost = cost;
      r.decimation = d;
      r.taps1 = taps1;
      r.taps2 = taps2;
    }
  }
  const double mid = clock_hz / r.decimation;
  const double stop1 = mid - pass;
  const double stop2 = std::min(rate_hz, mid) - pass;

  // First stage at the clock: cutoff halfway through its transition band.
  const double fc1 = (pass + stop1) / 2.0 / clock_hz;
  r.fir1.assign(r.taps1, 0.0f);
  {
    const double centre = (r.taps1 - 1) / 2.0;
    double sum = 0.0;
    std::vector<double> h(r.taps1);
    for (uint32_t k = 0; k < r.taps1; ++k) sum += h[k] = windowed_sinc(k - centre, fc1, centre + 1.0, beta);
    // Stored reversed: entry k multiplies the sample k places after the oldest.
    for (uint32_t k = 0; k < r.taps1; ++k) r.fir1[r.taps1 - 1 - k] = float(h[k] / sum);
  }

  // Second stage: rows of the kernel for fractional positions 0..1, each
  // normalised to unit gain so no row adds a ripple at DC.
  const double fc2 = (pass + stop2) / 2.0 / mid;
  r.phases = q.phases;
  r.interpolate_phase = q.interpolate_phase;
  r.fir2.assign(size_t(r.phases + 1) * r.taps2, 0.0f);
  const double half = r.taps2 / 2.0;
  std::vector<double> row(r.taps2);
  for (uint32_t p = 0; p <= r.phases; ++p) {
    const double frac = double(p) / r.phases;
    double sum = 0.0;
    // Window entry i holds the sample taps2-1-i places before the newest.
    for (uint32_t i = 0; i < r.taps2; ++i)
      sum += row[i] = windowed_sinc(half - 1.0 - i + frac, fc2, half, beta);
    for (uint32_t i = 0; i < r.taps2; ++i) r.fir2[size_t(p) * r.taps2 + i] = float(row[i] / sum);
  }

  r.step2 = int64_t(mid / rate_hz * 4294967296.0);
  sid_resampler_clear(r);
}

void sid_resampler_clear(SidResampler& r) {
  // Each history holds its window plus room for many appends between moves.
  r.hist1.assign(size_t(r.taps1) + 4096, 0.0f);
  r.hist2.assign(size_t(r.taps2) + 1024, 0.0f);
  r.pos1 = r.taps1;
  r.pos2 = r.taps2;
  r.phase1 = 0;
  r.next2 = r.step2 - 1;
}
