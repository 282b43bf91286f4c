#pragma once
// The chip's state-variable filter and the board's output stage (private to the chip).

#include <cmath>

#include "sid/sid.h"

// Recomputes the filter coefficients after a cutoff, resonance, mode or rate change.
void sid_filter_update(Sid& chip);
// Sets the output stage's coefficients for its update rate.
void sid_external_filter_update(Sid& chip, double rate_hz);

// One update of the two-integrator loop, discretised with the trapezoidal
// rule (zero-delay feedback): stable for every cutoff below the update
// rate's Nyquist frequency. Returns the mode-selected sum of the outputs.
// Written as a state-space update, whose dependency chain is short.
inline double sid_filter_step(SidFilterState& f, double in) {
  const double out = f.c1 * f.ic1 + f.c2 * f.ic2 + f.d * in;
  const double ic1 = f.m11 * f.ic1 + (f.m12 * f.ic2 + f.b1 * in);
  f.ic2 = f.m21 * f.ic1 + (f.m22 * f.ic2 + f.b2 * in);
  f.ic1 = ic1;
  return out;
}

// One output sample of a sample-rate filter: the input is held over the
// substeps that keep the cutoff well below the loop's own Nyquist frequency.
inline double sid_filter_substeps(SidFilterState& f, double in) {
  double out = sid_filter_step(f, in);
  for (uint32_t s = 1; s < f.substeps; ++s) out = sid_filter_step(f, in);
  return out;
}

// First-order low-pass and high-pass of the board's output stage.
inline double sid_external_filter_step(SidExternalFilter& e, double in) {
  e.lp = e.lp_keep * e.lp + e.lp_coef * in;
  e.hp = e.hp_keep * e.hp + e.hp_coef * e.lp;
  return e.lp - e.hp;
}

// States decaying towards zero would reach the slow denormal range; cut them off long before.
inline void sid_flush_tiny(Sid& chip) {
  auto flush = [](double& x) {
    if (std::fabs(x) < 1e-20) x = 0.0;
  };
  flush(chip.filter.ic1);
  flush(chip.filter.ic2);
  flush(chip.external.lp);
  flush(chip.external.hp);
}
