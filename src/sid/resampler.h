#pragma once
// Band-limiting resampler from the chip clock to the output rate (private to the chip).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sid/sid.h"

// Designs both stages for the clock and output rate; `exact` picks the full
// quality design, otherwise the cheaper one. Clears the histories.
void sid_resampler_design(SidResampler& r, double clock_hz, double rate_hz, bool exact);
void sid_resampler_clear(SidResampler& r);

typedef float SidLanes __attribute__((vector_size(16)));

inline SidLanes sid_load(const float* p) {
  SidLanes x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

inline float sid_sum(SidLanes x) { return (x[0] + x[1]) + (x[2] + x[3]); }

// Dot product of n floats (n a multiple of 8), four lanes at a time in two
// independent sums so the additions overlap.
inline float sid_dot(const float* a, const float* b, uint32_t n) {
  SidLanes s0 = {0.f, 0.f, 0.f, 0.f}, s1 = s0;
  for (uint32_t i = 0; i < n; i += 8) {
    s0 += sid_load(a + i) * sid_load(b + i);
    s1 += sid_load(a + i + 4) * sid_load(b + i + 4);
  }
  return sid_sum(s0 + s1);
}

// Two dot products sharing the second operand.
inline void sid_dot2(const float* a, const float* b, const float* x, uint32_t n, float& ra, float& rb) {
  SidLanes a0 = {0.f, 0.f, 0.f, 0.f}, a1 = a0, b0 = a0, b1 = a0;
  for (uint32_t i = 0; i < n; i += 8) {
    const SidLanes x0 = sid_load(x + i), x1 = sid_load(x + i + 4);
    a0 += sid_load(a + i) * x0;
    a1 += sid_load(a + i + 4) * x1;
    b0 += sid_load(b + i) * x0;
    b1 += sid_load(b + i + 4) * x1;
  }
  ra = sid_sum(a0 + a1);
  rb = sid_sum(b0 + b1);
}

// Room for `n` more cycle outputs in the first stage's history; returns where to write them.
inline float* sid_resampler_reserve(SidResampler& r, uint32_t n) {
  if (r.pos1 + n > r.hist1.size()) {
    std::memmove(r.hist1.data(), r.hist1.data() + r.pos1 - r.taps1, r.taps1 * sizeof(float));
    r.pos1 = r.taps1;
  }
  return r.hist1.data() + r.pos1;
}

// Filters the history into the next intermediate sample and stores it.
inline void sid_resampler_decimate(SidResampler& r) {
  const float x = sid_dot(r.fir1.data(), r.hist1.data() + r.pos1 - r.taps1, r.taps1);
  if (r.pos2 == r.hist2.size()) {
    std::memmove(r.hist2.data(), r.hist2.data() + r.pos2 - r.taps2, r.taps2 * sizeof(float));
    r.pos2 = r.taps2;
  }
  r.hist2[r.pos2++] = x;
}

// The output sample at the pending instant, `frac` (0..1) of the way from
// the second-newest to the newest intermediate sample, delayed by half the kernel.
inline float sid_resampler_output(const SidResampler& r, double frac) {
  const float* window = r.hist2.data() + r.pos2 - r.taps2;
  const double row = frac * r.phases;
  if (!r.interpolate_phase) {
    const uint32_t p = uint32_t(row + 0.5);
    return sid_dot(&r.fir2[size_t(p) * r.taps2], window, r.taps2);
  }
  const uint32_t p = uint32_t(row);
  const float u = float(row - p);
  float a, b;
  sid_dot2(&r.fir2[size_t(p) * r.taps2], &r.fir2[size_t(p + 1) * r.taps2], window, r.taps2, a, b);
  return a + u * (b - a);
}
