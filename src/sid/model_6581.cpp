// The MOS 6581: a strongly non-linear, non-monotonic cutoff curve, resonance
// that grows with the cutoff, a waveform DAC whose zero lies below
// mid-scale, voices whose DC makes volume writes audible, and combined
// waveforms far quieter than an AND.

#include <cmath>

#include "sid/combined_waves.h"
#include "sid/model.h"

namespace {

struct CurvePoint {
  double reg;
  double hz;
};

// Our 6581 curve, shaped like the measured ones: about 200 Hz at the bottom,
// rising slowly and then steeply in log frequency to about 17.5 kHz at the
// top, with the cutoff DAC's most significant bits weighing less than the
// bits below them, so the curve drops at 511/512, 1023/1024 (about 6000 to
// 4600 Hz, as measured) and 1535/1536. Measured as the -3 dB point with a
// wide-band input, real 6581s put register 256 near 300 Hz: with the
// damping below, 262 Hz there gives that corner. From 512 to 1536 it lies
// between the two common emulators' curves.
constexpr CurvePoint kCurve[] = {
    {0, 200},      {128, 230},    {256, 262},    {384, 550},    {511, 1150},   {512, 1080},   {640, 1800},
    {768, 3000},   {896, 4400},   {1023, 6000},  {1024, 4600},  {1152, 7000},  {1280, 9500},  {1408, 11000},
    {1535, 12450}, {1536, 12100}, {1664, 14000}, {1792, 15500}, {1920, 16600}, {2047, 17500},
};

// Between points the cutoff moves geometrically (straight in log frequency).
double cutoff_6581(uint32_t cutoff) {
  const double x = double(cutoff);
  const int n = int(sizeof(kCurve) / sizeof(kCurve[0]));
  int i = 0;
  while (i + 2 < n && kCurve[i + 1].reg <= x) ++i;
  const CurvePoint& a = kCurve[i];
  const CurvePoint& b = kCurve[i + 1];
  const double t = (x - a.reg) / (b.reg - a.reg);
  return a.hz * std::pow(b.hz / a.hz, t);
}

// Low-pass peak above the DC gain at resonance 0 / 8 / 15, measured on the
// two common emulators: 0.3-0.4 / 1.5-1.7 / 6.2 dB at cutoff 256,
// 0.6-1.2 / 2.4-3.0 / 9.2 dB at 1024, 1.2-1.7 / 4.7-6.5 / 13.5-15.1 dB at
// 2047: the peaks grow with the cutoff. Our damping at 256 gives
// 0.3 / 1.5 / 6.0 dB ...
constexpr SidDampingPoints kDampingAt256 = {1.20, 0.94, 0.506};
// ... and falls by the same amount per register step above it: 0.9 / 2.7 /
// 8.8 dB at 1024, 2.1 / 4.6 / 14.8 dB at 2047.
constexpr double kDampingPerStep = 0.00018;

double damping_6581(uint32_t resonance, uint32_t cutoff) {
  return sid_damping_between(kDampingAt256, resonance) - kDampingPerStep * (double(cutoff) - 256.0);
}

// Combined waveforms, RMS relative to the sawtooth at a 44.1 kHz output as
// measured on two emulators modelled on chip samplings: triangle+sawtooth
// -20.1 to -21.9 dB, pulse+triangle -3.5 to -4.0, pulse+sawtooth and all
// three -44 dB and below (nearly silent). The sawtooth hardly holds a shared
// line high, the triangle holds it well, and a low line drags lines far
// away: -21.0 and -3.7 dB, and silence for the two with pulse and sawtooth.
constexpr SidCombinedDrive kCombined = {0.2, 1.9, 0.8};

// One full pulse voice at volume 15 swings about 6,500 units peak to peak.
constexpr double kPulseSwing = 6500.0;

// Writing volume 0 -> 15 with silent voices steps the output by about 0.95
// of one voice's swing: each voice carries a third of that as DC, whatever
// its envelope.
constexpr double kVoiceDc = 0.95 * kVoiceSwing / 3.0;

}  // namespace

SidModelTraits sid_traits_6581() {
  static const SidCombinedWaves combined = sid_combined_waves(kCombined);
  SidModelTraits t{};
  t.cutoff_hz = cutoff_6581;
  t.damping = damping_6581;
  // A 6581 voice's envelope also carries DC: we put its waveform DAC's zero
  // below mid-scale, at 0x600.
  t.wave_zero = 0x600;
  t.voice_dc = kVoiceDc;
  t.output_gain = sid_output_gain(kPulseSwing);
  // A waveform DAC left without waveform fades in about 180000 cycles.
  t.dac_hold_cycles = 180000;
  t.combined = &combined;
  return t;
}
