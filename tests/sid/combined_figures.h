#pragma once
// How a waveform's figures are taken for comparison with the emulators that
// were measured the same way: one note rendered from a short register log,
// its level, and the balance of its harmonics.

#include <vector>

#include "sid/signal.h"

// The log's note: A-4.
constexpr uint16_t kFigureNote = 7493;

// One player frame at the PAL clock, the log's time unit.
constexpr uint32_t kFrameCycles = 19656;

// The log on voice 1, rendered at 44.1 kHz by the resampler with every voice
// around the filter, for 1.3 s: at frame 0 the test bit on all three voices,
// volume 15, attack 0, sustain 15, the pulse width, the note and `control`
// with the gate (the test bit released); the gate off at frame 60.
inline std::vector<int16_t> render_figure_log(SidModel model, uint8_t control, uint16_t pulse_width,
                                              bool external_filter = true) {
  Sid chip = sid_new(model);
  sid_set_sampling(chip, SidSampling::Resample, kPalClock, 44100.0);
  sid_enable_filter(chip, false);
  sid_enable_external_filter(chip, external_filter);
  for (uint8_t v = 0; v < 3; ++v) sid_write(chip, voice_register(v, VOICE_CONTROL), CONTROL_TEST);
  sid_write(chip, MODE_VOLUME_REGISTER, kFullVolume);
  sid_write(chip, voice_register(0, VOICE_ATTACK_DECAY), 0x00);
  sid_write(chip, voice_register(0, VOICE_SUSTAIN_RELEASE), 0xF0);
  sid_write(chip, voice_register(0, VOICE_PW_LO), pulse_width & 0xFF);
  sid_write(chip, voice_register(0, VOICE_PW_HI), uint8_t(pulse_width >> 8));
  sid_write(chip, voice_register(0, VOICE_FREQ_LO), kFigureNote & 0xFF);
  sid_write(chip, voice_register(0, VOICE_FREQ_HI), kFigureNote >> 8);
  sid_write(chip, voice_register(0, VOICE_CONTROL), uint8_t(control | CONTROL_GATE));
  std::vector<int16_t> out = render(chip, 60 * kFrameCycles);
  sid_write(chip, voice_register(0, VOICE_CONTROL), uint8_t(control & ~CONTROL_GATE));
  const std::vector<int16_t> rest = render(chip, uint32_t(1.3 * kPalClock) - 60 * kFrameCycles);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

struct WaveFigures {
  double level_db;                   // RMS after a 20 Hz high-pass, 0.2-0.7 s
  std::vector<double> harmonics_db;  // harmonics 1-8 over 0.2-1.19 s, re the strongest
};

inline WaveFigures combined_figures(SidModel model, uint8_t control, uint16_t pulse_width) {
  constexpr double kRate = 44100.0;
  const std::vector<int16_t> s = render_figure_log(model, control, pulse_width);
  const double f0 = tone_hz(kFigureNote) / kRate;
  return {high_passed_level_db(s, kRate, 20.0, size_t(0.2 * kRate), size_t(0.7 * kRate)),
          harmonics_db(s, size_t(0.2 * kRate), size_t(1.19 * kRate), f0, 8)};
}
