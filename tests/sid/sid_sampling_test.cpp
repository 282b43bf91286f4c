// The four sampling methods: agreement, band limiting, rates, and the clock call's contract.

#include <gtest/gtest.h>

#include "sid/registers.h"
#include "sid/signal.h"

namespace {

// The tests below loop over this table or pick methods from it, render a note through a freshly
// made chip, and compare the samples with a measured pitch, a level, a spectrum or a second chip
// in the same state. Fast has to stay first, because the level test takes its reference from that
// entry.
constexpr SidSampling kMethods[] = {SidSampling::Fast, SidSampling::Interpolate, SidSampling::Resample,
                                    SidSampling::ResampleFast};

TEST(SidSampling, NewChipDefaultsToFastAt44100WithBothFiltersOn) {
  Sid chip = sid_new(SidModel::Mos8580);
  EXPECT_EQ(chip.sampling, SidSampling::Fast);
  EXPECT_TRUE(chip.filter_on);
  EXPECT_TRUE(chip.external_filter_on);
  EXPECT_EQ(render(chip, PAL_CLOCK_HZ).size(), 44100u);
}

// Register 7493 gives 7493 x 985248 / 2^24 = 440.03 Hz. The first 4410 samples, 0.1 s, are dropped
// so that the start of the note does not affect pitch or level.
TEST(SidSampling, AllMethodsAgreeOnPitchAndLevelOfASustainedTriangle) {
  for (SidModel model : {SidModel::Mos6581, SidModel::Mos8580}) {
    double reference_level = 0;
    for (SidSampling method : kMethods) {
      Sid chip = make_chip(model, method);
      play(chip, 0, 7493, CONTROL_TRIANGLE);
      const auto x = tail(render_seconds(chip, 0.6), 4410);
      const double level = ac_level_db(x);
      if (method == SidSampling::Fast) reference_level = level;
      EXPECT_NEAR(measure_pitch(x, 44100.0), 440.0336, 440.0336 * 1e-4) << int(method);
      EXPECT_NEAR(level, reference_level, 0.5) << int(method);
    }
  }
}

TEST(SidSampling, EveryMethodServesRatesFrom8To192kHz) {
  for (SidSampling method : kMethods) {
    for (double rate : {8000.0, 22050.0, 48000.0, 96000.0, 192000.0}) {
      Sid chip = make_chip(SidModel::Mos8580, method, rate);
      play(chip, 0, 7493, CONTROL_TRIANGLE);
      const auto s = render_seconds(chip, 0.25);
      EXPECT_NEAR(double(s.size()), rate * 0.25, 1.0) << int(method) << " at " << rate;
      // Skipping a fifth of the samples drops the same 0.05 s at every rate, where a fixed count
      // would not.
      EXPECT_NEAR(measure_pitch(tail(s, s.size() / 5), rate), 440.0336, 440.0336 * 1e-3)
          << int(method) << " at " << rate;
    }
  }
}

TEST(SidSampling, ResamplersKeepAliasesBelowTheirStopBands) {
  // 51150 repeats every 2^24 / 51150 = 328.0 cycles (3003.8 Hz): the chip's
  // own cycle-rate images then fall on the harmonics, so what is left
  // between them comes from the resampler. The first second is skipped: the
  // start of the note leaves a skirt around the fundamental.
  struct Case {
    SidSampling method;
    double below_db;
  };
  // Resample: below what a 16-bit output can show; the cheaper one: its 70 dB design.
  for (const Case c : {Case{SidSampling::Resample, 90.0}, Case{SidSampling::ResampleFast, 75.0}}) {
    Sid chip = make_chip(SidModel::Mos8580, c.method);
    play(chip, 0, 51150, CONTROL_SAW);
    const size_t n = 65536;
    // 44100 samples to skip plus n to analyse, converted to cycles. The extra 100 cycles are about
    // 4 samples, so rounding cannot leave the spectrum short.
    const auto s = render(chip, uint32_t((n + 44100) * kPalClock / 44100.0) + 100);
    const auto db = spectrum_db(tail(s, 44100), n);
    const double bin_hz = 44100.0 / n;
    const double f0 = tone_hz(51150.0);
    // Bins are 0.673 Hz wide, so the 3003.8 Hz fundamental is read from bin 4464.
    const double fundamental = db[size_t(std::lround(f0 / bin_hz))];
    double worst = -1e9, worst_hz = 0;
    for (size_t i = size_t(500.0 / bin_hz); i * bin_hz < 18000.0; ++i) {
      const double hz = i * bin_hz;
      // The nearest multiple of f0: 7000 Hz is compared with 6007.6 Hz, lies 992 Hz away and
      // therefore counts as residue.
      const double harmonic = std::round(hz / f0) * f0;
      if (std::fabs(hz - harmonic) < 100.0) continue;
      if (db[i] > worst) {
        worst = db[i];
        worst_hz = hz;
      }
    }
    EXPECT_LT(worst, fundamental - c.below_db) << int(c.method) << " at " << worst_hz << " Hz";
  }
}

TEST(SidClock, StopsWhenTheBufferIsFullAndResumesWhereItStopped) {
  for (SidSampling method : kMethods) {
    auto chip_with_tone = [&] {
      Sid chip = make_chip(SidModel::Mos6581, method, 48000);
      play(chip, 0, 7493, CONTROL_TRIANGLE);
      play(chip, 1, 2000, CONTROL_PULSE, 0x300);
      return chip;
    };
    Sid whole = chip_with_tone();
    const auto expected = render(whole, 50000);

    Sid pieces = chip_with_tone();
    std::vector<int16_t> got;
    // At 48 kHz a sample takes about 20.5 cycles, so 7 samples fill up after some 144 cycles and
    // the 50000 cycles need hundreds of calls.
    int16_t buf[7];
    uint32_t cycles = 50000;
    while (cycles > 0) {
      const SidClockResult r = sid_clock(pieces, cycles, buf, 7, 1);
      ASSERT_LE(r.samples, 7u);
      ASSERT_LE(r.cycles_left, cycles);
      // A call returns early only with a full buffer.
      if (r.cycles_left > 0) {
        ASSERT_EQ(r.samples, 7u);
      }
      // Only the first r.samples entries are new; after a short last call the rest still hold the
      // previous call's output.
      got.insert(got.end(), buf, buf + r.samples);
      cycles = r.cycles_left;
    }
    EXPECT_EQ(got, expected) << int(method);
  }
}

TEST(SidClock, WritesEveryInterleaveSlotAndLeavesTheOthers) {
  Sid chip = make_chip(SidModel::Mos8580, SidSampling::Resample);
  play(chip, 0, 7493, CONTROL_TRIANGLE);
  // Copied after the note is set up, so both chips start from the same state.
  Sid twin = chip;
  std::vector<int16_t> buf(2 * 100, 12345);
  // 5000 cycles are worth about 223 samples, so the limit of 100 ends the call with cycles left
  // over. The limit counts samples, not slots: at stride 2 they span 200 entries.
  const SidClockResult r = sid_clock(chip, 5000, buf.data(), 100, 2);
  const auto plain = render(twin, 5000);
  ASSERT_EQ(r.samples, 100u);
  ASSERT_GT(r.cycles_left, 0u);
  for (size_t i = 0; i < r.samples; ++i) {
    EXPECT_EQ(buf[2 * i], plain[i]);
    EXPECT_EQ(buf[2 * i + 1], 12345);
  }
}

TEST(SidClock, TwoChipsRunIndependently) {
  Sid alone = make_chip(SidModel::Mos6581, SidSampling::Resample);
  // Copied before any note, so both chips need the same play call below.
  Sid a = alone;
  Sid b = make_chip(SidModel::Mos8580, SidSampling::Fast);
  play(alone, 0, 7493, CONTROL_SAW);
  play(a, 0, 7493, CONTROL_SAW);
  play(b, 1, 3000, CONTROL_NOISE);
  std::vector<int16_t> from_a;
  for (int tick = 0; tick < 20; ++tick) {
    // 1228 cycles are just under 55 samples, so the fraction has to carry over between calls for
    // the pieces to match the single render at the end.
    const auto part = render(a, 1228);
    from_a.insert(from_a.end(), part.begin(), part.end());
    render(b, 1228);
  }
  EXPECT_EQ(from_a, render(alone, 20 * 1228));
}

}  // namespace
