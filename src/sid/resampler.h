#pragma once
// Band-limiting resampler from the chip clock to the output rate (private to the chip).

#include <cstddef>
#include <cstdint>

#include "sid/sid.h"

// Designs both stages for the clock and output rate; `exact` picks the full
// quality design, otherwise the cheaper one. Clears the histories.
void sid_resampler_design(SidResampler& r, double clock_hz, double rate_hz, bool exact);
void sid_resampler_clear(SidResampler& r);

// Dot product of n floats (n a multiple of 4) in four interleaved partial sums.
inline float sid_dot(const float* a, const float* b, uint32_t n) {
  float s0 = 0.f, s1 = 0.f, s2 = 0.f, s3 = 0.f;
  for (uint32_t i = 0; i < n; i += 4) {
    s0 += a[i] * b[i];
    s1 += a[i + 1] * b[i + 1];
    s2 += a[i + 2] * b[i + 2];
    s3 += a[i + 3] * b[i + 3];
  }
  return (s0 + s1) + (s2 + s3);
}

// Stores one cycle's output in the first stage's history.
inline void sid_resampler_push(SidResampler& r, float y) {
  r.ring1[r.pos1] = y;
  r.ring1[r.pos1 + r.ring1_size] = y;
  r.pos1 = (r.pos1 + 1) & (r.ring1_size - 1);
}

// Filters the history into the next intermediate sample and stores it.
inline void sid_resampler_decimate(SidResampler& r) {
  const float x = sid_dot(r.fir1.data(), &r.ring1[r.pos1 + r.ring1_size - r.taps1], r.taps1);
  r.ring2[r.pos2] = x;
  r.ring2[r.pos2 + r.ring2_size] = x;
  r.pos2 = (r.pos2 + 1) & (r.ring2_size - 1);
}

// The output sample at the pending instant, `frac` (0..1) of the way from
// the second-newest to the newest intermediate sample, delayed by half the kernel.
inline float sid_resampler_output(const SidResampler& r, double frac) {
  const float* window = &r.ring2[r.pos2 + r.ring2_size - r.taps2];
  const double row = frac * r.phases;
  if (!r.interpolate_phase) {
    const uint32_t p = uint32_t(row + 0.5);
    return sid_dot(&r.fir2[size_t(p) * r.taps2], window, r.taps2);
  }
  const uint32_t p = uint32_t(row);
  const float u = float(row - p);
  const float a = sid_dot(&r.fir2[size_t(p) * r.taps2], window, r.taps2);
  const float b = sid_dot(&r.fir2[size_t(p + 1) * r.taps2], window, r.taps2);
  return a + u * (b - a);
}
