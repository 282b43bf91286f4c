#pragma once
// The one float-to-integer conversion of the program: the fraction is cut off
// toward zero, values beyond the target's range give its nearest end, and NaN
// gives 0. Used for sample and cycle counts, register values, row steps and
// widget results alike, so that every caller rounds the same way.

#include <concepts>
#include <limits>

template <std::integral T>
constexpr T saturating_cast(double v) {
  if (v != v) return T{0};  // NaN
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  // For 64-bit targets the maximum is not a double; it rounds up to 2^63 or
  // 2^64, so `v >= hi` still catches every value that does not fit.
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (v <= lo) return std::numeric_limits<T>::min();
  if (v >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(v);  // truncates toward zero
}
