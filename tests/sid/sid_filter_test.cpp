// The chip's filter, routing, volume and output stage, measured from rendered samples.

#include <gtest/gtest.h>

#include "sid/signal.h"

namespace {

constexpr uint16_t kLowTone = 851;     // 50 Hz
constexpr uint16_t kHighTone = 65535;  // 3.85 kHz, the top of the range

struct FilterSetup {
  uint16_t cutoff = 0;
  uint8_t resonance = 0;
  uint8_t route = 0;
  uint8_t mode = MODE_LOW_PASS;  // the MODE_ filter type bits
};

void set_filter(Sid& chip, const FilterSetup& f) {
  sid_write(chip, CUTOFF_LO_REGISTER, f.cutoff & 7);
  sid_write(chip, CUTOFF_HI_REGISTER, uint8_t(f.cutoff >> 3));
  sid_write(chip, RESONANCE_ROUTING_REGISTER, uint8_t(f.resonance << 4 | f.route));
  sid_write(chip, MODE_VOLUME_REGISTER, uint8_t(f.mode | kFullVolume));
}

// AC level (dB) of voice 1 playing a triangle at `freq` through `f`.
double tone_level(SidModel model, SidSampling method, double rate, uint16_t freq, const FilterSetup& f,
                  double seconds = 0.25) {
  Sid chip = make_chip(model, method, rate);
  set_filter(chip, f);
  play(chip, 0, freq, CONTROL_TRIANGLE);
  const auto s = render_seconds(chip, seconds);
  return ac_level_db(tail(s, s.size() / 5));
}

const char* name(SidModel m) { return m == SidModel::Mos6581 ? "6581" : "8580"; }

// The filter's gain per frequency bin for a setup that routes voice 1: the
// voice's noise, rendered once through the filter and once around it. The
// noise is the same both times, so the ratio of the two is the filter's
// own response.
struct Response {
  std::vector<double> db;
  double bin_hz;

  // The gain at low frequencies (20 to 60 Hz), where a low-pass passes all.
  double low_db() const {
    double sum = 0;
    int n = 0;
    for (size_t i = size_t(std::ceil(20.0 / bin_hz)); i * bin_hz <= 60.0; ++i, ++n) sum += db[i];
    return sum / n;
  }
  // Height of the highest point above the gain at low frequencies.
  double peak_db() const { return *std::max_element(db.begin() + 1, db.end()) - low_db(); }
  // Where the gain, past its peak, falls 3 dB below the gain at low frequencies.
  double corner_hz() const {
    const double level = low_db() - 3.0;
    for (size_t i = size_t(std::max_element(db.begin() + 1, db.end()) - db.begin()); i + 1 < db.size(); ++i) {
      if (db[i + 1] < level) return (double(i) + (db[i] - level) / (db[i] - db[i + 1])) * bin_hz;
    }
    return 0.0;
  }
};

Response filter_response(SidModel model, const FilterSetup& f) {
  constexpr double kRate = 44100.0;
  constexpr size_t kBins = 4096;
  std::vector<double> power[2];
  for (int routed = 0; routed < 2; ++routed) {
    FilterSetup setup = f;
    setup.route = routed ? 0x1 : 0x0;
    Sid chip = make_chip(model, SidSampling::Resample, kRate);
    set_filter(chip, setup);
    play(chip, 0, 65535, CONTROL_NOISE);
    const auto s = render_seconds(chip, 2.0);
    power[routed] = average_power(tail(s, s.size() / 10), kBins);
  }
  // Up to 20 kHz, the resampler's pass band.
  Response r{std::vector<double>(size_t(20000.0 * kBins / kRate)), kRate / kBins};
  for (size_t i = 0; i < r.db.size(); ++i) r.db[i] = 10.0 * std::log10(power[1][i] / power[0][i]);
  return r;
}

// Cutoff registers near 200 Hz (6581) and 320 Hz (8580).
uint16_t low_cutoff(SidModel m) { return m == SidModel::Mos6581 ? 0 : 40; }

TEST(SidFilter, LowPassPassesLowTonesAndCutsHighOnesOnBothModels) {
  for (SidModel m : {SidModel::Mos6581, SidModel::Mos8580}) {
    const FilterSetup routed{low_cutoff(m), 0, 0x1, MODE_LOW_PASS};
    const FilterSetup direct{low_cutoff(m), 0, 0x0, MODE_LOW_PASS};
    for (uint16_t freq : {kLowTone, kHighTone}) {
      const double gain = tone_level(m, SidSampling::Interpolate, 44100, freq, routed) -
                          tone_level(m, SidSampling::Interpolate, 44100, freq, direct);
      if (freq == kLowTone)
        EXPECT_NEAR(gain, 0.0, 1.0) << name(m);
      else
        EXPECT_LT(gain, -30.0) << name(m);
    }
  }
}

TEST(SidFilter, HighPassDoesTheOpposite) {
  for (SidModel m : {SidModel::Mos6581, SidModel::Mos8580}) {
    const FilterSetup routed{low_cutoff(m), 0, 0x1, MODE_HIGH_PASS};
    const FilterSetup direct{low_cutoff(m), 0, 0x0, MODE_HIGH_PASS};
    const double low = tone_level(m, SidSampling::Interpolate, 44100, kLowTone, routed) -
                       tone_level(m, SidSampling::Interpolate, 44100, kLowTone, direct);
    const double high = tone_level(m, SidSampling::Interpolate, 44100, kHighTone, routed) -
                        tone_level(m, SidSampling::Interpolate, 44100, kHighTone, direct);
    EXPECT_LT(low, -10.0) << name(m);
    EXPECT_NEAR(high, 0.0, 1.0) << name(m);
  }
}

TEST(SidFilter, Mos8580CutoffResponseRisesMonotonically) {
  double last = -1e9;
  double lowest = 0;
  for (uint32_t cutoff = 0; cutoff <= 2047; cutoff = cutoff == 1920 ? 2047 : cutoff + 128) {
    const double level = tone_level(SidModel::Mos8580, SidSampling::Interpolate, 44100, 34058 /* 2 kHz */,
                                    FilterSetup{uint16_t(cutoff), 0, 0x1, MODE_LOW_PASS}, 0.1);
    if (cutoff == 0) lowest = level;
    EXPECT_GT(level, last) << "cutoff " << cutoff;
    last = level;
  }
  EXPECT_GT(last - lowest, 20.0);
}

TEST(SidFilter, FastMethodAtTopCutoffAndFullResonanceStaysBoundedAndClose) {
  // The fast method runs the filter once per sample, where the top cutoffs
  // lie above the Nyquist frequency of the lower rates: its sub-steps keep
  // the response close to the per-cycle filter's up to the top of the band.
  struct Case {
    SidModel model;
    double rate;
    uint16_t freq;
  };
  for (const Case c : {Case{SidModel::Mos6581, 8000, 8514 /* 500 Hz */}, Case{SidModel::Mos6581, 44100, 8514},
                       Case{SidModel::Mos8580, 8000, 8514}, Case{SidModel::Mos8580, 44100, 8514},
                       Case{SidModel::Mos8580, 8000, 22137 /* 1.3 kHz */}}) {
    const FilterSetup f{2047, 15, 0x1, MODE_LOW_PASS};
    Sid chip = make_chip(c.model, SidSampling::Fast, c.rate);
    set_filter(chip, f);
    play(chip, 0, c.freq, CONTROL_TRIANGLE);
    const auto s = render_seconds(chip, 0.3);
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    EXPECT_LT(*hi, 32767) << name(c.model) << " at " << c.rate;
    EXPECT_GT(*lo, -32768) << name(c.model) << " at " << c.rate;
    const double fast = ac_level_db(tail(s, s.size() / 5));
    const double per_cycle = tone_level(c.model, SidSampling::Interpolate, c.rate, c.freq, f, 0.3);
    EXPECT_NEAR(fast, per_cycle, 1.0) << name(c.model) << " at " << c.rate << ", tone " << c.freq;
  }
}

TEST(SidFilter, Mos6581CutoffDropsBetweenRegisters1023And1024) {
  // The cutoff DAC's top bit weighs less than the bits below it: the
  // measured curves fall from about 6000 Hz to about 4600 Hz there.
  const double below =
      filter_response(SidModel::Mos6581, FilterSetup{1023, 0, 0x1, MODE_LOW_PASS}).corner_hz();
  const double above =
      filter_response(SidModel::Mos6581, FilterSetup{1024, 0, 0x1, MODE_LOW_PASS}).corner_hz();
  EXPECT_NEAR(above / below, 4600.0 / 6000.0, 0.04) << below << " Hz, then " << above << " Hz";
}

TEST(SidFilter, Mos6581CornerAtRegister256IsNear300Hz) {
  // Measured as the -3 dB point of the low-pass with a wide-band input.
  EXPECT_NEAR(filter_response(SidModel::Mos6581, FilterSetup{256, 0, 0x1, MODE_LOW_PASS}).corner_hz(), 300.0,
              30.0);
}

TEST(SidFilter, ResonancePeaksPerModel) {
  // Low-pass peak above the DC gain as measured on the two common emulators:
  // on the 8580 the one closer to a real chip, the same at every cutoff; on
  // the 6581, whose peaks grow with the cutoff, the mean of the two.
  struct Case {
    SidModel model;
    uint16_t cutoff;
    uint8_t resonance;
    double peak_db;
  };
  constexpr SidModel k6581 = SidModel::Mos6581, k8580 = SidModel::Mos8580;
  for (const Case c : {
           Case{k8580, 256, 0, 0.1},
           Case{k8580, 256, 8, 3.75},
           Case{k8580, 256, 15, 8.55},
           Case{k8580, 1024, 0, 0.1},
           Case{k8580, 1024, 8, 3.75},
           Case{k8580, 1024, 15, 8.55},
           Case{k8580, 2047, 0, 0.1},
           Case{k8580, 2047, 8, 3.75},
           Case{k8580, 2047, 15, 8.55},
           Case{k6581, 256, 0, 0.35},
           Case{k6581, 256, 8, 1.6},
           Case{k6581, 256, 15, 6.2},
           Case{k6581, 1024, 0, 0.9},
           Case{k6581, 1024, 8, 2.7},
           Case{k6581, 1024, 15, 9.2},
           Case{k6581, 2047, 0, 1.45},
           Case{k6581, 2047, 8, 5.6},
           Case{k6581, 2047, 15, 14.3},
       }) {
    const double peak =
        filter_response(c.model, FilterSetup{c.cutoff, c.resonance, 0x1, MODE_LOW_PASS}).peak_db();
    EXPECT_NEAR(peak, c.peak_db, 1.5)
        << name(c.model) << " cutoff " << c.cutoff << " resonance " << int(c.resonance);
  }
}

TEST(SidFilter, FilterSwitchedOffRoutesEveryVoiceAroundIt) {
  for (SidModel m : {SidModel::Mos6581, SidModel::Mos8580}) {
    Sid off = make_chip(m);
    sid_enable_filter(off, false);
    set_filter(off, FilterSetup{0, 15, 0x7, MODE_LOW_PASS});
    Sid unrouted = make_chip(m);
    set_filter(unrouted, FilterSetup{0, 15, 0x0, MODE_LOW_PASS});
    for (Sid* c : {&off, &unrouted}) {
      play(*c, 0, kHighTone, CONTROL_TRIANGLE);
      play(*c, 1, 5000, CONTROL_PULSE);
    }
    EXPECT_EQ(render(off, 20000), render(unrouted, 20000)) << name(m);
  }
}

TEST(SidFilter, Voice3OffMutesVoice3OnlyWhenItIsNotRouted) {
  // The register's routing decides, not whether the filter is emulated.
  struct Case {
    uint8_t route;
    bool filter_on;
    bool audible;
  };
  for (const Case c : {Case{0x0, true, false}, Case{0x4, true, true}, Case{0x4, false, true}}) {
    Sid chip = make_chip(SidModel::Mos8580);
    sid_enable_filter(chip, c.filter_on);
    set_filter(chip, FilterSetup{2047, 0, c.route, MODE_LOW_PASS});
    sid_write(chip, MODE_VOLUME_REGISTER, MODE_VOICE3_OFF | MODE_LOW_PASS | kFullVolume);
    play(chip, 2, 7493, CONTROL_TRIANGLE);
    const auto s = render_seconds(chip, 0.1);
    EXPECT_EQ(ac_level_db(tail(s, 1000)) > 40.0, c.audible)
        << "route " << int(c.route) << " filter " << c.filter_on;
  }
}

TEST(SidFilter, VolumeScalesTheOutput) {
  auto level = [](uint8_t volume) {
    Sid chip = make_chip(SidModel::Mos8580);
    sid_write(chip, MODE_VOLUME_REGISTER, volume);
    play(chip, 0, 7493, CONTROL_TRIANGLE);
    const auto s = render_seconds(chip, 0.1);
    return ac_level_db(tail(s, 1000));
  };
  EXPECT_NEAR(level(15) - level(5), 20.0 * std::log10(3.0), 0.05);
  EXPECT_LT(level(0), -60.0);
}

TEST(SidOutputStage, BoardFiltersHaveTheirCorners) {
  // The board's first-order high-pass at about 16 Hz and low-pass at about
  // 16 kHz, each measured on one harmonic of a tone with the stage on
  // against off. A first-order corner fc lowers a tone at f by
  // 10 log10(1 + (fc / f)^2) dB (high-pass) or 10 log10(1 + (f / fc)^2) dB (low-pass).
  struct Case {
    double corner_hz;
    bool high_pass;
    uint16_t freq;
    uint8_t wave;
    int harmonic;
  };
  for (const Case c : {
           Case{16.0, true, 272, CONTROL_TRIANGLE, 1},   // at 15.97 Hz
           Case{16000.0, false, 65535, CONTROL_SAW, 4},  // its fourth harmonic: 15.39 kHz
       }) {
    constexpr size_t kBins = 65536;
    const double hz = tone_hz(c.harmonic * c.freq);
    const double ratio = c.high_pass ? c.corner_hz / hz : hz / c.corner_hz;
    double level[2];
    for (int on = 0; on < 2; ++on) {
      Sid chip = make_chip(SidModel::Mos8580, SidSampling::Resample);
      sid_enable_external_filter(chip, on);
      play(chip, 0, c.freq, c.wave);
      const auto s = render(chip, uint32_t((kBins + 11025) * kPalClock / 44100.0) + 100);
      const auto db = spectrum_db(tail(s, 11025), kBins);
      const size_t bin = size_t(std::lround(hz * kBins / 44100.0));
      level[on] = *std::max_element(db.begin() + bin - 3, db.begin() + bin + 4);
    }
    EXPECT_NEAR(level[1] - level[0], -10.0 * std::log10(1.0 + ratio * ratio), 0.3)
        << (c.high_pass ? "high-pass" : "low-pass") << " at " << hz << " Hz";
  }
}

TEST(SidOutput, RoundsToTheNearestUnit) {
  // Once the board's high-pass has settled the output carries no DC, and
  // rounded samples keep it so; truncated ones would shift a quiet pulse
  // that is high a quarter of the time by a quarter of a unit.
  Sid chip = make_chip(SidModel::Mos8580);
  sid_write(chip, MODE_VOLUME_REGISTER, 1);
  play(chip, 0, 7493, CONTROL_PULSE, 0xC00);
  sid_write(chip, voice_register(0, VOICE_SUSTAIN_RELEASE), 0x10);  // sustain 1
  const auto s = render_seconds(chip, 2.3);
  EXPECT_NEAR(mean(tail(s, s.size() * 3 / 23)), 0.0, 0.1);
}

// Peak to peak of one pulse voice at full envelope and volume, without the board's output stage.
double pulse_swing(SidModel model) {
  Sid chip = make_chip(model);
  sid_enable_external_filter(chip, false);
  play(chip, 0, 7493, CONTROL_PULSE);
  const auto s = tail(render_seconds(chip, 0.1), 1000);
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  return *hi - *lo;
}

TEST(SidOutput, OnePulseVoiceSwingsPerModel) {
  // One full pulse voice at volume 15, peak to peak: about 6,500 units on the
  // 6581 and 3,300 on the 8580, as on both reference emulators (the 8580
  // about 6 dB quieter).
  struct Case {
    SidModel model;
    double swing;
  };
  for (const Case c : {Case{SidModel::Mos6581, 6500.0}, Case{SidModel::Mos8580, 3300.0}}) {
    EXPECT_NEAR(pulse_swing(c.model), c.swing, 0.05 * c.swing) << name(c.model);
  }
}

TEST(SidOutput, VolumeStepWithSilentVoicesPerModel) {
  // The 6581's voices carry DC whatever their envelope, so writing the
  // volume alone steps the output by about one voice's swing (0.95 on the
  // reference emulators); on the 8580 the step is tiny.
  auto volume_step = [](SidModel model) {
    Sid chip = make_chip(model);
    sid_enable_external_filter(chip, false);
    sid_write(chip, MODE_VOLUME_REGISTER, 0);
    const double before = mean(tail(render(chip, 2000), 10));
    sid_write(chip, MODE_VOLUME_REGISTER, kFullVolume);
    return mean(tail(render(chip, 2000), 10)) - before;
  };
  EXPECT_GE(volume_step(SidModel::Mos6581) / pulse_swing(SidModel::Mos6581), 0.7);
  EXPECT_LT(std::fabs(volume_step(SidModel::Mos8580)) / pulse_swing(SidModel::Mos8580), 0.05);
}

TEST(SidOutput, EachVoiceDcGoesWhereTheVoiceGoes) {
  // The 6581's step when the volume goes 0 -> 15 with silent voices, as a
  // share of the step with nothing routed: a voice's DC passes the low-pass,
  // is blocked by the high-pass, and voice 3 off takes it only from an
  // unrouted voice 3.
  struct Case {
    const char* name;
    uint8_t route;
    uint8_t mode_and_voice3;  // the mode/volume register without the volume
    double share;
  };
  auto step = [](const Case& c) {
    Sid chip = make_chip(SidModel::Mos6581);
    sid_enable_external_filter(chip, false);
    sid_write(chip, CUTOFF_LO_REGISTER, 0);
    sid_write(chip, CUTOFF_HI_REGISTER, 1024 >> 3);
    sid_write(chip, RESONANCE_ROUTING_REGISTER, c.route);
    sid_write(chip, MODE_VOLUME_REGISTER, c.mode_and_voice3);
    const double before = mean(tail(render_seconds(chip, 0.05), 1000));
    sid_write(chip, MODE_VOLUME_REGISTER, uint8_t(c.mode_and_voice3 | kFullVolume));
    return mean(tail(render_seconds(chip, 0.1), 1000)) - before;
  };
  const double unrouted = step(Case{"nothing routed", 0x0, MODE_LOW_PASS, 1.0});
  constexpr uint8_t kVoice3OffLowPass = MODE_VOICE3_OFF | MODE_LOW_PASS;
  for (const Case c : {
           Case{"voice 1 through the high-pass", 0x1, MODE_HIGH_PASS, 2.0 / 3.0},
           Case{"all through the high-pass", 0x7, MODE_HIGH_PASS, 0.0},
           Case{"all through the low-pass", 0x7, MODE_LOW_PASS, 1.0},
           Case{"voice 3 off, not routed", 0x0, kVoice3OffLowPass, 2.0 / 3.0},
           Case{"voice 3 off, routed through the low-pass", 0x4, kVoice3OffLowPass, 1.0},
       }) {
    EXPECT_NEAR(step(c) / unrouted, c.share, 0.05) << c.name;
  }
}

TEST(SidOutput, ThreeResonantSawtoothsStayBelowFullScale) {
  // Three sawtooth voices at full volume through the low-pass at resonance
  // 15, as a chord and in unison at the resonant peak, at cutoffs across the
  // range: room is left below full scale (the references peak at 0.2 to 0.7).
  struct Voicing {
    const char* name;
    uint16_t freq[3];
  };
  const Voicing voicings[] = {{"chord", {3747, 4721, 5614}} /* 220, 277, 330 Hz */, {"unison", {}}};
  for (SidModel m : {SidModel::Mos6581, SidModel::Mos8580}) {
    for (uint16_t cutoff = 0; cutoff <= 2047; cutoff = cutoff == 1920 ? 2047 : cutoff + 128) {
      for (const Voicing& v : voicings) {
        Sid chip = make_chip(m);
        sid_enable_external_filter(chip, false);
        set_filter(chip, FilterSetup{cutoff, 15, 0x7, MODE_LOW_PASS});
        // Unison: at the frequency of the cutoff, where the peak lies.
        const double hz = chip.traits.cutoff_hz(cutoff);
        const uint16_t unison = freq_register(hz);
        for (int i = 0; i < 3; ++i) play(chip, i, v.freq[0] != 0 ? v.freq[i] : unison, CONTROL_SAW);
        const auto s = render_seconds(chip, 0.3);
        int peak = 0;
        for (int16_t x : s) peak = std::max(peak, std::abs(int(x)));
        EXPECT_LT(peak, 0.9 * 32767) << name(m) << " cutoff " << cutoff << " " << v.name;
      }
    }
  }
}

TEST(SidOutput, WithTheBoardStageOffSilentVoicesAtFullVolumeIdleNearZero) {
  // The mixer's largest DC, that of silent voices at volume 15, is taken out
  // of the output while the board's stage is off: a stream starts and ends
  // without a step.
  for (SidModel m : {SidModel::Mos6581, SidModel::Mos8580}) {
    Sid chip = make_chip(m);
    sid_enable_external_filter(chip, false);
    EXPECT_NEAR(mean(tail(render_seconds(chip, 0.05), 100)) / 32767.0, 0.0, 0.02) << name(m);
  }
}

TEST(SidOutput, ThreePulsesInUnisonAtTheResonanceKeepTheirHeadroomWithTheBoardStageOff) {
  // Three pulse voices in unison through the 6581's low-pass at resonance
  // 15 and cutoff 768 (3 kHz), on notes from 200 Hz to 3.4 kHz, with the
  // board's stage off as the program plays. Only the playing voices' own DC
  // is left; the mixer's would put them a fifth of full scale higher and
  // clip up to a fifth of a note's samples. The square, which peaks at 0.91
  // of full scale with the stage on already, reaches no full-scale sample
  // through the resampler.
  struct Case {
    uint16_t pulse_width;
    SidSampling method;
    double peak_below;  // of full scale
  };
  const Case cases[] = {{0x200, SidSampling::Fast, 0.92},
                        {0x400, SidSampling::Fast, 0.92},
                        {0x200, SidSampling::Resample, 0.92},
                        {0x400, SidSampling::Resample, 0.92},
                        {0x800, SidSampling::Resample, 1.0}};
  for (const Case& c : cases) {
    for (int semitone = 0; semitone <= 49; ++semitone) {
      const double hz = 200.0 * std::pow(2.0, semitone / 12.0);
      Sid chip = make_chip(SidModel::Mos6581, c.method);
      sid_enable_external_filter(chip, false);
      set_filter(chip, FilterSetup{768, 15, 0x7, MODE_LOW_PASS});
      for (int v = 0; v < 3; ++v) play(chip, v, freq_register(hz), CONTROL_PULSE, c.pulse_width);
      const auto s = render_seconds(chip, 0.3);
      int peak = 0;
      for (int16_t x : s) peak = std::max(peak, std::abs(int(x)));
      EXPECT_LT(peak, c.peak_below * 32767) << "pulse width " << c.pulse_width << ", " << hz << " Hz";
    }
  }
}

TEST(SidOutput, ClipsInsteadOfWrapping) {
  // Three pulses in unison at the resonant peak of a 6581 at 3.6 kHz
  // overshoot the 16-bit range.
  Sid chip = make_chip(SidModel::Mos6581);
  sid_enable_external_filter(chip, false);
  set_filter(chip, FilterSetup{832, 15, 0x7, MODE_LOW_PASS});
  const uint16_t peak = freq_register(chip.traits.cutoff_hz(832));
  for (int v = 0; v < 3; ++v) play(chip, v, peak, CONTROL_PULSE);
  const auto s = render_seconds(chip, 0.1);
  EXPECT_EQ(*std::max_element(s.begin(), s.end()), 32767);
  int max_jump = 0;
  for (size_t i = 1; i < s.size(); ++i) max_jump = std::max(max_jump, std::abs(int(s[i]) - int(s[i - 1])));
  EXPECT_LT(max_jump, 30000);
}

}  // namespace
