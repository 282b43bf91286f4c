// The MOS 6581: a strongly non-linear, non-monotonic cutoff curve, a waveform
// DAC whose zero lies below mid-scale, and a mixer offset that makes volume
// writes audible.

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
// 4600 Hz, as measured) and 1535/1536. It lies between the two common
// emulators' curves at every multiple of 256.
constexpr CurvePoint kCurve[] = {
    {0, 200},      {128, 290},    {256, 450},    {384, 720},    {511, 1150},   {512, 1080},   {640, 1800},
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

// Resonance reaches higher Q than on the 8580: from about 0.7 to about 2.8.
constexpr double kQMin = 0.707;
constexpr double kQMax = 2.8;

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
  sid_damping_from_q(kQMin, kQMax, t.damping);
  // A 6581 voice's envelope also carries DC: we put its waveform DAC's zero
  // below mid-scale, at 0x600.
  t.wave_zero = 0x600;
  t.voice_dc = kVoiceDc;
  t.output_gain = kPulseSwing / (kVoiceSwing * kMaxVolume);
  // A waveform DAC left without waveform fades in about 180000 cycles.
  t.dac_hold_cycles = 180000;
  t.combined = &combined;
  return t;
}
