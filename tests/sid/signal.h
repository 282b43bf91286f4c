#pragma once
// Rendering and measuring helpers for the chip tests.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "sid/registers.h"
#include "sid/sid.h"

constexpr double kPalClock = PAL_CLOCK_HZ;

// One turn of the 24-bit phase accumulator.
constexpr double kAccumulatorTurn = 16777216.0;

// The tone in Hz that a frequency register value plays at the PAL clock.
inline double tone_hz(double reg) { return reg * kPalClock / kAccumulatorTurn; }

// The frequency register value (truncated, at most 65535) that plays `hz` at the PAL clock.
inline uint16_t freq_register(double hz) {
  return uint16_t(std::min(65535.0, hz * kAccumulatorTurn / kPalClock));
}

// The master volume at its top, 15.
constexpr uint8_t kFullVolume = MODE_VOLUME_MASK;

// A chip of `model` at `rate` with volume 15 and nothing routed to the filter.
inline Sid make_chip(SidModel model, SidSampling method = SidSampling::Interpolate, double rate = 44100.0) {
  Sid chip = sid_new(model);
  sid_set_sampling(chip, method, kPalClock, rate);
  sid_write(chip, MODE_VOLUME_REGISTER, kFullVolume);
  return chip;
}

// Voice v (0..2) playing `wave` (CONTROL_ waveform bits, with sync or ring if
// wanted) at `freq` with instant attack and full sustain.
inline void play(Sid& chip, int v, uint16_t freq, uint8_t wave, uint16_t pulse_width = 0x800) {
  const auto reg = [v](uint8_t offset) { return voice_register(uint8_t(v), offset); };
  sid_write(chip, reg(VOICE_FREQ_LO), freq & 0xFF);
  sid_write(chip, reg(VOICE_FREQ_HI), freq >> 8);
  sid_write(chip, reg(VOICE_PW_LO), pulse_width & 0xFF);
  sid_write(chip, reg(VOICE_PW_HI), pulse_width >> 8);
  sid_write(chip, reg(VOICE_ATTACK_DECAY), 0x00);
  sid_write(chip, reg(VOICE_SUSTAIN_RELEASE), 0xF0);
  sid_write(chip, reg(VOICE_CONTROL), uint8_t(wave | CONTROL_GATE));
}

// Runs the chip for `cycles` and returns every sample it gave.
inline std::vector<int16_t> render(Sid& chip, uint32_t cycles) {
  std::vector<int16_t> out;
  std::vector<int16_t> buf(4096);
  while (cycles > 0) {
    const SidClockResult r = sid_clock(chip, cycles, buf.data(), uint32_t(buf.size()), 1);
    out.insert(out.end(), buf.begin(), buf.begin() + r.samples);
    cycles = r.cycles_left;
  }
  return out;
}

inline std::vector<int16_t> render_seconds(Sid& chip, double seconds) {
  return render(chip, uint32_t(seconds * kPalClock));
}

inline std::vector<double> tail(const std::vector<int16_t>& s, size_t skip) {
  return std::vector<double>(s.begin() + std::min(skip, s.size()), s.end());
}

inline double mean(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v;
  return x.empty() ? 0.0 : sum / double(x.size());
}

// RMS around the mean, in dB (re 1).
inline double ac_level_db(const std::vector<double>& x) {
  const double m = mean(x);
  double sum = 0;
  for (double v : x) sum += (v - m) * (v - m);
  return 10.0 * std::log10(sum / double(x.size()) + 1e-30);
}

// Frequency from the rising crossings of the mean, each placed by linear
// interpolation between its two samples.
inline double measure_pitch(const std::vector<double>& x, double rate) {
  const double m = mean(x);
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    const double a = x[i - 1] - m, b = x[i] - m;
    if (a < 0 && b >= 0) {
      const double t = double(i - 1) + a / (a - b);
      if (crossings == 0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) / (last - first) * rate;
}

// In-place radix-2 FFT; a.size() is a power of two.
inline void fft(std::vector<std::complex<double>>& a) {
  const double pi = 3.14159265358979323846;
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> wl = std::polar(1.0, -2.0 * pi / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1.0;
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
}

// Magnitude spectrum (dB re full scale of the windowed sum) of the first
// power-of-two samples of x, 4-term Blackman-Harris window.
inline std::vector<double> spectrum_db(const std::vector<double>& x, size_t n) {
  const double pi = 3.14159265358979323846;
  std::vector<std::complex<double>> a(n);
  const double m = mean(x);
  for (size_t i = 0; i < n; ++i) {
    const double t = 2.0 * pi * double(i) / double(n);
    const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    a[i] = (x[i] - m) * w;
  }
  fft(a);
  std::vector<double> db(n / 2);
  for (size_t i = 0; i < n / 2; ++i) db[i] = 20.0 * std::log10(std::abs(a[i]) + 1e-12);
  return db;
}

// Power per frequency bin of x, averaged over half-overlapping Hann-windowed
// segments of n samples (a power of two).
inline std::vector<double> average_power(const std::vector<double>& x, size_t n) {
  const double pi = 3.14159265358979323846;
  std::vector<double> power(n / 2, 0.0);
  for (size_t start = 0; start + n <= x.size(); start += n / 2) {
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i)
      a[i] = x[start + i] * (0.5 - 0.5 * std::cos(2.0 * pi * double(i) / double(n)));
    fft(a);
    for (size_t i = 0; i < n / 2; ++i) power[i] += std::norm(a[i]);
  }
  return power;
}

// RMS level (dB re 1) of x[from, to) after a one-pole high-pass at
// `corner_hz` run over x from its start: the level of an AC-coupled render.
inline double high_passed_level_db(const std::vector<int16_t>& x, double rate, double corner_hz, size_t from,
                                   size_t to) {
  const double pi = 3.14159265358979323846;
  const double keep = 1.0 / (1.0 + 2.0 * pi * corner_hz / rate);
  double y = 0.0, sum = 0.0;
  for (size_t i = 0; i < std::min(to, x.size()); ++i) {
    y = keep * (y + double(x[i]) - (i > 0 ? double(x[i - 1]) : 0.0));
    if (i >= from) sum += y * y;
  }
  return 10.0 * std::log10(sum / double(to - from) + 1e-30);
}

// Harmonics 1..count of a tone of `f0` cycles per sample in x[from, to):
// |DTFT| of the mean-removed, Hann-windowed part at exactly k x f0, in dB
// relative to the strongest of them.
inline std::vector<double> harmonics_db(const std::vector<int16_t>& x, size_t from, size_t to, double f0,
                                        int count) {
  const double pi = 3.14159265358979323846;
  const size_t n = to - from;
  const std::vector<double> part(x.begin() + long(from), x.begin() + long(to));
  const double m = mean(part);
  std::vector<double> db(static_cast<size_t>(count));
  for (int k = 1; k <= count; ++k) {
    std::complex<double> sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * pi * double(i) / double(n - 1));
      sum += (part[i] - m) * w * std::polar(1.0, -2.0 * pi * k * f0 * double(i));
    }
    db[size_t(k - 1)] = 20.0 * std::log10(std::abs(sum) + 1e-30);
  }
  const double strongest = *std::max_element(db.begin(), db.end());
  for (double& d : db) d -= strongest;
  return db;
}
