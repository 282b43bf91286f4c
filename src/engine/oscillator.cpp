#include "engine/oscillator.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Every double from 2^53 up is an even integer: there, subtracting 1.0 no
// longer changes the value, so the wrap loops below get a closed form.
constexpr double TWO_POW_53 = 9007199254740992.0;

// "While p > 1: p = p - 1", in O(1). Below 2^53 each subtraction of 1.0 is
// exact, so the loop ends at p - (ceil(p) - 1), which one exact subtraction
// gives as well. Beyond, p is a whole number and the loop would end at 1.0.
double wrap_above_one(double p) {
  if (!(p > 1.0)) return p;
  if (p >= TWO_POW_53) return 1.0;
  return p - (std::ceil(p) - 1.0);
}

// "While x >= 1: x = x - 1", in O(1): ends at x - floor(x) below 2^53, and at
// 0.0 for the whole numbers beyond.
double wrap_from_one(double x) {
  if (!(x >= 1.0)) return x;
  if (x >= TWO_POW_53) return 0.0;
  return x - std::floor(x);
}

// Only a hand-edited project brings values that can overflow; keep the state
// finite so that a saved project can always be read back.
double keep_finite(double v) {
  if (v != v) return 0.0;
  constexpr double max = std::numeric_limits<double>::max();
  return v > max ? max : (v < -max ? -max : v);
}

}  // namespace

Oscillator::Oscillator() { update(); }

void Oscillator::update() {
  double p = wrap_above_one(x + phase_offset);  // exactly 1.0 stays; negatives stay
  const double r = ratio;
  double out = 0.0;
  switch (waveform) {
    case Waveform::Triangle:
      if (r > p) {
        out = r > 0.0 ? (p + p) / r - 1.0 : -1.0;
      } else {
        out = r < 1.0 ? 1.0 - ((p - r) + (p - r)) / (1.0 - r) : 1.0;
      }
      break;
    case Waveform::Saw:
      if (p >= 1.0) p -= 1.0;
      out = (p + p) - 1.0;
      break;
    case Waveform::Rect:
      // A oneshot oscillator held at 1.0 keeps that phase.
      if (!oneshot && p >= 1.0) p -= 1.0;
      out = r > p ? -1.0 : 1.0;
      break;
    case Waveform::Noise:
      out = 0.0;
      break;
    case Waveform::InverseSaw:
      if (p >= 1.0) p -= 1.0;
      out = 1.0 - (p + p);
      break;
    case Waveform::Sinus:
      if (p >= 1.0) p -= 1.0;
      out = std::sin((p + p) * std::numbers::pi);
      break;
  }
  y = keep_finite(out);
}

void Oscillator::advance(uint8_t player_speed) {
  ++ticks;
  x = keep_finite(frequency / (divisor_speed(player_speed) * FRAME_RATE) + x);
  if (oneshot) {
    if (x > 1.0) x = 1.0;
  } else {
    x = wrap_from_one(x);
  }
  update();
}

void Oscillator::reset() {
  ticks = 0;
  x = 0.0;
  update();
}

void advance_all(std::span<Oscillator> oscillators, uint8_t player_speed) {
  for (Oscillator& o : oscillators) o.advance(player_speed);
}
