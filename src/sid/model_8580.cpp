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

// Combined waveforms, fitted to two emulators modelled on chip samplings
// (RMS re the sawtooth and harmonics 1-4 re the strongest, A-4 at a
// 44.1 kHz output, the emulators' two figures, then ours): a little quieter
// than a plain AND, and bright where the sawtooth meets the triangle.
constexpr SidCombinedModel kCombined = {
    // A low line reaches only a few bits.
    .reach = 0.66,
    // Triangle+sawtooth: -2.1 / -3.4 dB, harmonics 1-4 within 1 dB of each
    // other (a narrow peak at the end of the ramp); ours -2.9 dB, within 1 dB.
    // A low line pulls harder from the top bit: below it the AND falls silent.
    .triangle_sawtooth = {.hold = 0.54, .top_pull = 1.8},
    // Pulse+sawtooth: +0.3 to +1.3 dB at every pulse width; ours +0.9 to +1.0 dB.
    .pulse_sawtooth = {.hold = 0.44, .top_pull = 1.8},
    // Pulse+triangle: +1.5 / +0.7, +1.6 / +0.7, -0.4 / -1.7 and -16.5 /
    // -22.6 dB at pulse widths $200, $400, $800 and $C00; ours +1.2, +1.3,
    // -1.2 and -20.1 dB.
    .pulse_triangle = {.hold = 0.48, .top_pull = 1.8},
    // All three: -2.4 / -4.5 dB at every pulse width, shaped like
    // triangle+sawtooth (the peak lies above every pulse width); ours -3.5 dB.
    .pulse_triangle_sawtooth = {.hold = 0.49, .top_pull = 1.8},
};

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
