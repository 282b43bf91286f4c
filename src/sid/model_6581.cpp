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

// Combined waveforms, fitted to two emulators modelled on chip samplings
// (RMS re the sawtooth and harmonics 1-4 re the strongest, A-4 at a
// 44.1 kHz output, the emulators' two figures, then ours). With the
// sawtooth in the mix the accumulator runs through its lower half only (see
// oscillator.h), so those waves peak twice per period.
constexpr SidCombinedModel kCombined = {
    // A low line drags lines far away.
    .reach = 0.83,
    // Triangle+sawtooth: -21.9 / -20.1 dB, harmonics 2 and 4 at -5 / -4
    // and -1 dB, 1 and 3 below -40 dB; ours -20.8 dB, -1 and 0 dB.
    .triangle_sawtooth = {.hold = 0.39, .top_pull = 0.37},
    // Pulse+sawtooth at pulse widths $200 / $400: -12.5 / -10.7 dB, harmonic
    // 4 at -1 to -2 dB of harmonic 2, silent from $800 up (the pulse rises
    // above the half the accumulator reaches); ours -12.1 dB, 0 to -1 dB.
    .pulse_sawtooth = {.hold = 0.35, .top_pull = 0.37},
    // Pulse+triangle: -0.8 / -1.3, -0.8 / -1.3, -3.5 / -4.0 and -21.3 / -21.4
    // dB at pulse widths $200, $400, $800 and $C00: the top line, when low,
    // pulls harder than with the sawtooth; ours -0.9, -0.9, -3.6 and -21.5 dB.
    .pulse_triangle = {.hold = 0.50, .top_pull = 1.6},
    // All three at pulse widths $200 / $400: -31.3 / -30.9 dB, 10 dB below
    // triangle+sawtooth, silent from $800 up; ours -31.2 dB.
    .pulse_triangle_sawtooth = {.hold = 0.22, .top_pull = 0.37},
};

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
  t.saw_line_writes_back = true;
  return t;
}
