// The MOS 8580: a near-linear, monotonic cutoff curve, a centred waveform
// DAC, voices with almost no DC, and mild combined waveforms.

#include "sid/combined_waves.h"
#include "sid/model.h"

namespace {

// Cutoff grows close to linearly, about 7 to 9 Hz per register step from a
// few tens of Hz at 0 (we land between the two common emulators: 14.8 kHz at 2047).
constexpr double kCutoffBaseHz = 30.0;
constexpr double kCutoffHzPerStep = 7.2;

double cutoff_8580(uint32_t cutoff) { return kCutoffBaseHz + kCutoffHzPerStep * double(cutoff); }

// Q is about 0.7 at resonance 0; the low-pass peak above the DC gain at
// resonance 8 / 15, the same across the cutoff range, is 3.7-3.8 / 8.4-8.7
// dB as measured on the emulator closest to a real 8580 (the other: 3.9-5.4
// / 8.8-11.7 dB). These dampings give 0 / 3.8 / 8.6 dB at 0 / 8 / 15.
constexpr SidDampingPoints kDamping = {1.414, 0.69, 0.38};

double damping_8580(uint32_t resonance, uint32_t) { return sid_damping_between(kDamping, resonance); }

// Combined waveforms, RMS relative to the sawtooth at a 44.1 kHz output as
// measured on two emulators modelled on chip samplings: triangle+sawtooth
// -2.1 to -3.4 dB, pulse+triangle -0.4 to -1.7, pulse+sawtooth +0.3 to +1.3,
// all three -2.4 to -4.5: only a little quieter than a plain AND. Both
// waveforms hold a line well and a low line reaches only a few bits: -3.1,
// -1.2, +0.8 and -3.5 dB.
constexpr SidCombinedDrive kCombined = {1.8, 1.9, 0.64};

// One full pulse voice at volume 15 swings about 3,300 units peak to peak,
// about 6 dB below the 6581.
constexpr double kPulseSwing = 3300.0;

// The volume register alone barely moves the output: a tiny DC per voice.
constexpr double kVoiceDc = 0.003 * kVoiceSwing;

}  // namespace

SidModelTraits sid_traits_8580() {
  static const SidCombinedWaves combined = sid_combined_waves(kCombined);
  SidModelTraits t{};
  t.cutoff_hz = cutoff_8580;
  t.damping = damping_8580;
  // The 8580's waveform DAC is centred: a voice's envelope carries almost no DC.
  t.wave_zero = 0x800;
  t.voice_dc = kVoiceDc;
  t.output_gain = sid_output_gain(kPulseSwing);
  // A waveform DAC left without waveform holds its value for several million cycles.
  t.dac_hold_cycles = 4000000;
  t.combined = &combined;
  return t;
}
