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
  uint8_t mode = 0x1;  // low-pass
};

void set_filter(Sid& chip, const FilterSetup& f) {
  sid_write(chip, 21, f.cutoff & 7);
  sid_write(chip, 22, uint8_t(f.cutoff >> 3));
  sid_write(chip, 23, uint8_t(f.resonance << 4 | f.route));
  sid_write(chip, 24, uint8_t(f.mode << 4 | 0x0F));
}

// AC level (dB) of voice 1 playing a triangle at `freq` through `f`.
double tone_level(SidModel model, SidSampling method, double rate, uint16_t freq, const FilterSetup& f,
                  double seconds = 0.25) {
  Sid chip = make_chip(model, method, rate);
  set_filter(chip, f);
  play(chip, 0, freq, 0x10);
  const auto s = render_seconds(chip, seconds);
  return ac_level_db(tail(s, s.size() / 5));
}

const char* name(SidModel m) { return m == SidModel::Mos6581 ? "6581" : "8580"; }

// Cutoff registers near 200 Hz (6581) and 320 Hz (8580).
uint16_t low_cutoff(SidModel m) { return m == SidModel::Mos6581 ? 0 : 40; }

TEST(SidFilter, LowPassPassesLowTonesAndCutsHighOnesOnBothModels) {
  for (SidModel m : {SidModel::Mos6581, SidModel::Mos8580}) {
    const FilterSetup routed{low_cutoff(m), 0, 0x1, 0x1};
    const FilterSetup direct{low_cutoff(m), 0, 0x0, 0x1};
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
    const FilterSetup routed{low_cutoff(m), 0, 0x1, 0x4};
    const FilterSetup direct{low_cutoff(m), 0, 0x0, 0x4};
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
                                    FilterSetup{uint16_t(cutoff), 0, 0x1, 0x1}, 0.1);
    if (cutoff == 0) lowest = level;
    EXPECT_GT(level, last) << "cutoff " << cutoff;
    last = level;
  }
  EXPECT_GT(last - lowest, 20.0);
}

TEST(SidFilter, FastMethodAtTopCutoffAndFullResonanceStaysBoundedAndClose) {
  for (SidModel m : {SidModel::Mos6581, SidModel::Mos8580}) {
    for (double rate : {8000.0, 44100.0}) {
      const FilterSetup f{2047, 15, 0x1, 0x1};
      Sid chip = make_chip(m, SidSampling::Fast, rate);
      set_filter(chip, f);
      play(chip, 0, 8514 /* 500 Hz */, 0x10);
      const auto s = render_seconds(chip, 0.3);
      const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
      EXPECT_LT(*hi, 32767) << name(m) << " at " << rate;
      EXPECT_GT(*lo, -32768) << name(m) << " at " << rate;
      const double fast = ac_level_db(tail(s, s.size() / 5));
      const double per_cycle = tone_level(m, SidSampling::Interpolate, rate, 8514, f, 0.3);
      EXPECT_NEAR(fast, per_cycle, 1.0) << name(m) << " at " << rate;
    }
  }
}

TEST(SidFilter, FilterSwitchedOffRoutesEveryVoiceAroundIt) {
  for (SidModel m : {SidModel::Mos6581, SidModel::Mos8580}) {
    Sid off = make_chip(m);
    sid_enable_filter(off, false);
    set_filter(off, FilterSetup{0, 15, 0x7, 0x1});
    Sid unrouted = make_chip(m);
    set_filter(unrouted, FilterSetup{0, 15, 0x0, 0x1});
    for (Sid* c : {&off, &unrouted}) {
      play(*c, 0, kHighTone, 0x10);
      play(*c, 1, 5000, 0x40);
    }
    EXPECT_EQ(render(off, 20000), render(unrouted, 20000)) << name(m);
  }
}

TEST(SidFilter, Voice3OffMutesVoice3OnlyWhenItIsNotRouted) {
  struct Case {
    uint8_t route;
    bool audible;
  };
  for (const Case c : {Case{0x0, false}, Case{0x4, true}}) {
    Sid chip = make_chip(SidModel::Mos8580);
    set_filter(chip, FilterSetup{2047, 0, c.route, 0x1});
    sid_write(chip, 24, 0x9F);  // voice 3 off, low-pass, volume 15
    play(chip, 2, 7493, 0x10);
    const auto s = render_seconds(chip, 0.1);
    EXPECT_EQ(ac_level_db(tail(s, 1000)) > 40.0, c.audible) << "route " << int(c.route);
  }
}

TEST(SidFilter, VolumeScalesTheOutput) {
  auto level = [](uint8_t volume) {
    Sid chip = make_chip(SidModel::Mos8580);
    sid_write(chip, 24, volume);
    play(chip, 0, 7493, 0x10);
    const auto s = render_seconds(chip, 0.1);
    return ac_level_db(tail(s, 1000));
  };
  EXPECT_NEAR(level(15) - level(5), 20.0 * std::log10(3.0), 0.05);
  EXPECT_LT(level(0), -60.0);
}

TEST(SidOutput, ClipsInsteadOfWrapping) {
  // Three pulses at the resonant peak of a 6581 overshoot the 16-bit range.
  Sid chip = make_chip(SidModel::Mos6581);
  sid_enable_external_filter(chip, false);
  set_filter(chip, FilterSetup{560, 15, 0x7, 0x1});
  for (int v = 0; v < 3; ++v) play(chip, v, 1200, 0x40);
  const auto s = render_seconds(chip, 0.1);
  EXPECT_EQ(*std::max_element(s.begin(), s.end()), 32767);
  int max_jump = 0;
  for (size_t i = 1; i < s.size(); ++i) max_jump = std::max(max_jump, std::abs(int(s[i]) - int(s[i - 1])));
  EXPECT_LT(max_jump, 30000);
}

}  // namespace
