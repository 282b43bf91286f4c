// Oscillators, waveforms and envelope generators, pinned with small register scenarios.

#include <gtest/gtest.h>

#include "sid/oscillator.h"
#include "sid/signal.h"

namespace {

// A chip clocked cycle by cycle so the state can be read between cycles.
struct ChipFixture : ::testing::Test {
  Sid chip = make_chip(SidModel::Mos8580);
  void run(uint32_t cycles) { render(chip, cycles); }
  const SidVoice& voice(int v) const { return chip.voices[v]; }
  // Writes register `offset` of voice 1.
  void write(uint8_t offset, uint8_t value) { sid_write(chip, voice_register(0, offset), value); }
};

uint32_t reference_noise_shift(uint32_t r) { return ((r << 1) | (((r >> 22) ^ (r >> 17)) & 1)) & 0x7FFFFF; }

TEST(SidPitch, Register7493SoundsAt440_03Hz) {
  Sid chip = make_chip(SidModel::Mos8580, SidSampling::Resample);
  play(chip, 0, 7493, CONTROL_TRIANGLE);
  const auto samples = render_seconds(chip, 1.5);
  const double hz = measure_pitch(tail(samples, 4410), 44100.0);
  EXPECT_NEAR(hz, 440.03, 440.03 * 1e-4);
}

struct AttackCase {
  int rate;
  uint32_t period;
};
class SidAttack : public ChipFixture, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(SidAttack, StepsOncePerRatePeriod) {
  const AttackCase c = GetParam();
  write(VOICE_ATTACK_DECAY, uint8_t(c.rate << 4));
  write(VOICE_SUSTAIN_RELEASE, 0xF0);
  write(VOICE_CONTROL, CONTROL_GATE);
  run(c.period - 1);
  EXPECT_EQ(voice(0).level, 0u);
  run(1);
  EXPECT_EQ(voice(0).level, 1u);
  run(c.period);
  EXPECT_EQ(voice(0).level, 2u);
}

INSTANTIATE_TEST_SUITE_P(AllRates, SidAttack,
                         ::testing::Values(AttackCase{0, 9}, AttackCase{1, 32}, AttackCase{2, 63},
                                           AttackCase{3, 95}, AttackCase{4, 149}, AttackCase{5, 220},
                                           AttackCase{6, 267}, AttackCase{7, 313}, AttackCase{8, 392},
                                           AttackCase{9, 977}, AttackCase{10, 1954}, AttackCase{11, 3126},
                                           AttackCase{12, 3907}, AttackCase{13, 11720}, AttackCase{14, 19532},
                                           AttackCase{15, 31251}));

TEST_F(ChipFixture, FullAttackAtRate0Takes2295Cycles) {
  write(VOICE_ATTACK_DECAY, 0x00);
  write(VOICE_CONTROL, CONTROL_GATE);
  run(2294);
  EXPECT_EQ(voice(0).level, 254u);
  run(1);
  EXPECT_EQ(voice(0).level, 255u);
}

TEST_F(ChipFixture, DecayStepsSlowDownExponentially) {
  // Attack and decay at rate 0 (9 cycles), sustain 0: note the cycle at which
  // each level is reached on the way down.
  write(VOICE_ATTACK_DECAY, 0x00);
  write(VOICE_SUSTAIN_RELEASE, 0x00);
  write(VOICE_CONTROL, CONTROL_GATE);
  std::vector<int64_t> reached(256, -1);
  uint32_t last = 0;
  for (int64_t t = 1; t < 20000 && !(last == 0 && reached[0] >= 0); ++t) {
    run(1);
    const uint32_t level = voice(0).level;
    if (level != last && reached[255] >= 0) reached[level] = t;
    if (level == 255 && reached[255] < 0) reached[255] = t;
    last = level;
  }
  struct Step {
    uint32_t from;
    int64_t cycles;
  };
  // From level L the next step takes 9 x N cycles.
  for (const Step s : {Step{255, 9}, Step{94, 9}, Step{93, 18}, Step{55, 18}, Step{54, 36}, Step{27, 36},
                       Step{26, 72}, Step{15, 72}, Step{14, 144}, Step{7, 144}, Step{6, 270}, Step{1, 270}}) {
    ASSERT_GE(reached[s.from], 0) << s.from;
    EXPECT_EQ(reached[s.from - 1] - reached[s.from], s.cycles) << "from level " << s.from;
  }
}

TEST_F(ChipFixture, DecayStopsAtSustainAndFollowsLoweredButNotRaisedSustain) {
  write(VOICE_ATTACK_DECAY, 0x00);
  write(VOICE_SUSTAIN_RELEASE, 0x80);
  write(VOICE_CONTROL, CONTROL_GATE);
  run(20000);
  EXPECT_EQ(voice(0).level, 0x88u);
  write(VOICE_SUSTAIN_RELEASE, 0x40);
  run(20000);
  EXPECT_EQ(voice(0).level, 0x44u);
  // Above the level: equality is never met, so the level falls to 0.
  write(VOICE_SUSTAIN_RELEASE, 0xA0);
  run(40000);
  EXPECT_EQ(voice(0).level, 0u);
}

TEST_F(ChipFixture, ReleaseFallsToZeroAndStays) {
  write(VOICE_ATTACK_DECAY, 0x00);
  write(VOICE_SUSTAIN_RELEASE, 0xF0);
  write(VOICE_CONTROL, CONTROL_GATE);
  run(3000);
  EXPECT_EQ(voice(0).level, 255u);
  write(VOICE_CONTROL, 0);  // gate off
  run(20000);
  EXPECT_EQ(voice(0).level, 0u);
  run(20000);
  EXPECT_EQ(voice(0).level, 0u);
}

TEST_F(ChipFixture, PeriodWrittenBelowTheRateCounterWaitsForTheWrapAt2To15) {
  write(VOICE_ATTACK_DECAY, 0xF0);  // attack rate 15: 31251 cycles
  write(VOICE_CONTROL, CONTROL_GATE);
  run(20000);
  write(VOICE_ATTACK_DECAY, 0x00);  // attack rate 0: 9 cycles, but the counter is past 9
  const uint32_t wait = 32768 - 20000 + 9;
  run(wait - 1);
  EXPECT_EQ(voice(0).level, 0u);
  run(1);
  EXPECT_EQ(voice(0).level, 1u);
  run(9);
  EXPECT_EQ(voice(0).level, 2u);
}

TEST_F(ChipFixture, HardSyncResetsEachVoiceFromItsSource) {
  // Voice v is synced by voice (v + 2) % 3: that source runs at 0x8000, so
  // its bit 23 rises at cycle 256; every other voice runs at 0x1000.
  for (int v = 0; v < 3; ++v) {
    chip = make_chip(SidModel::Mos8580);
    const int source = (v + 2) % 3;
    for (int i = 0; i < 3; ++i) play(chip, i, i == source ? 0x8000 : 0x1000, CONTROL_SAW);
    sid_write(chip, voice_register(uint8_t(v), VOICE_CONTROL), CONTROL_SAW | CONTROL_SYNC | CONTROL_GATE);
    run(300);
    EXPECT_EQ(voice(v).acc, 44u * 0x1000) << "voice " << v;
  }
}

TEST_F(ChipFixture, RingModulationInvertsTheTriangleWhileTheSourceBit23IsClear) {
  // After 3000 cycles at 0x1000 the accumulator is 0xBB8000: bit 23 set, so
  // the plain triangle folds to ~0x770 = 0x88F. At 0x2000 a source's bit 23
  // is clear; a source at frequency 0 stays at 0.
  struct Case {
    bool ring;
    uint16_t source_freq;
    uint32_t wave;
  };
  for (int v = 0; v < 3; ++v) {
    for (const Case c : {Case{false, 0x2000, 0x88F}, Case{true, 0x1000, 0x88F}, Case{true, 0x2000, 0x770},
                         Case{true, 0x0000, 0x770}}) {
      chip = make_chip(SidModel::Mos8580);
      const int source = (v + 2) % 3;
      for (int i = 0; i < 3; ++i) play(chip, i, i == source ? c.source_freq : 0x1000, CONTROL_SAW);
      const uint8_t ring = c.ring ? CONTROL_RING : 0;
      sid_write(chip, voice_register(uint8_t(v), VOICE_CONTROL), CONTROL_TRIANGLE | ring | CONTROL_GATE);
      run(3000);
      EXPECT_EQ(voice(v).wave_out, c.wave)
          << "voice " << v << " ring " << c.ring << " source " << c.source_freq;
    }
  }
}

TEST(SidWaveform, CombinedWaveformsHaveTheMeasuredLevels) {
  // RMS relative to the same chip's sawtooth (A-4, pulse width 0x800) at a
  // 44.1 kHz output, the mean of two emulators modelled on chip samplings.
  // On the 6581 the pulse with the sawtooth is nearly silent (-44 dB and below).
  struct Case {
    SidModel model;
    uint8_t control;
    double level_db;
  };
  constexpr double kSilent = -1000.0;
  constexpr SidModel k6581 = SidModel::Mos6581, k8580 = SidModel::Mos8580;
  auto level = [](SidModel model, uint8_t control) {
    Sid chip = make_chip(model, SidSampling::Resample);
    play(chip, 0, 7493, control);
    return ac_level_db(tail(render_seconds(chip, 0.25), 2205));
  };
  for (const Case c : {
           Case{k6581, 0x30, -21.0},
           Case{k6581, 0x50, -3.75},
           Case{k6581, 0x60, kSilent},
           Case{k6581, 0x70, kSilent},
           Case{k6581, 0x40, 5.0},
           Case{k8580, 0x30, -2.75},
           Case{k8580, 0x50, -1.05},
           Case{k8580, 0x60, 0.8},
           Case{k8580, 0x70, -3.45},
           Case{k8580, 0x40, 4.8},
       }) {
    const double relative = level(c.model, c.control) - level(c.model, CONTROL_SAW);
    if (c.level_db == kSilent) {
      EXPECT_LT(relative, -44.0) << "control " << int(c.control);
    } else {
      EXPECT_NEAR(relative, c.level_db, 1.5) << "control " << int(c.control);
    }
  }
}

TEST(SidWaveform, ChipWithoutModelPlaysCombinedWaveformsAsTheAnd) {
  // A value-initialised chip has no model tables. After 3000 cycles at
  // 0x1000 the sawtooth reads 0xBB8, the triangle 0x88F (0x770 unfolded,
  // as it plays beside the sawtooth) and the pulse (width 0x800) 0xFFF.
  struct Case {
    uint8_t control;
    uint32_t wave;
  };
  for (const Case c : {Case{0x31, 0x330}, Case{0x51, 0x88F}, Case{0x61, 0xBB8}, Case{0x71, 0x330}}) {
    Sid chip{};
    sid_write(chip, voice_register(0, VOICE_FREQ_HI), 0x10);
    sid_write(chip, voice_register(0, VOICE_PW_HI), 0x08);
    sid_write(chip, voice_register(0, VOICE_CONTROL), c.control);
    sid_oscillators_run(chip.voices, 3000);
    EXPECT_EQ(sid_wave_output(chip.voices[0], chip.voices[2].acc), c.wave) << "control " << int(c.control);
  }
}

TEST(SidWaveform, Mos6581SawtoothCombinationsKeepTheAccumulatorInItsLowerHalf) {
  // On the 6581 a combination of the sawtooth with the triangle or the pulse
  // clears the accumulator's bit 23 whenever it comes up, so the voice never
  // hard-syncs the voice it drives either; alone, beside noise or on the
  // 8580 the accumulator runs its whole range.
  struct Case {
    SidModel model;
    uint8_t control;
    bool lower_half;
  };
  constexpr SidModel k6581 = SidModel::Mos6581, k8580 = SidModel::Mos8580;
  for (const Case c : {Case{k6581, 0x30, true}, Case{k6581, 0x60, true}, Case{k6581, 0x70, true},
                       Case{k6581, 0x20, false}, Case{k6581, 0x50, false}, Case{k6581, 0xA0, false},
                       Case{k8580, 0x30, false}, Case{k8580, 0x60, false}, Case{k8580, 0x70, false}}) {
    Sid chip = make_chip(c.model);
    play(chip, 0, 0x4000, c.control, 0x200);
    play(chip, 1, 0x0100, CONTROL_SAW | CONTROL_SYNC);  // hard-synced by voice 1
    uint32_t top = 0;
    for (int t = 0; t < 2000; ++t) {
      render(chip, 1);
      top = std::max(top, chip.voices[0].acc);
    }
    const bool synced = chip.voices[1].acc != 2000u * 0x100;
    EXPECT_EQ(top < 0x800000, c.lower_half) << "control " << int(c.control) << ", top " << top;
    EXPECT_EQ(synced, !c.lower_half) << "control " << int(c.control);
  }
}

TEST_F(ChipFixture, TestBitHoldsTheAccumulatorAndForcesPulseHigh) {
  play(chip, 0, 0x1000, CONTROL_PULSE, 0xFFF);
  run(100);
  EXPECT_EQ(voice(0).wave_out, 0u);
  write(VOICE_CONTROL, CONTROL_PULSE | CONTROL_TEST | CONTROL_GATE);
  run(50);
  EXPECT_EQ(voice(0).acc, 0u);
  EXPECT_EQ(voice(0).wave_out, 0xFFFu);
  write(VOICE_CONTROL, CONTROL_PULSE | CONTROL_GATE);
  run(10);
  EXPECT_EQ(voice(0).acc, 10u * 0x1000);
}

TEST_F(ChipFixture, NoiseShiftsOnEachRiseOfBit19) {
  // At 0x1000, bit 19 first rises at cycle 128, then every 256 cycles.
  play(chip, 0, 0x1000, CONTROL_NOISE);
  uint32_t expected = voice(0).noise;
  run(127);
  EXPECT_EQ(voice(0).noise, expected);
  for (int k = 0; k < 40; ++k) {
    run(k == 0 ? 1 : 256);
    expected = reference_noise_shift(expected);
    ASSERT_EQ(voice(0).noise, expected) << "shift " << k;
    const uint32_t r = expected;
    const uint32_t out = ((r >> 22) & 1) << 11 | ((r >> 20) & 1) << 10 | ((r >> 16) & 1) << 9 |
                         ((r >> 13) & 1) << 8 | ((r >> 11) & 1) << 7 | ((r >> 7) & 1) << 6 |
                         ((r >> 4) & 1) << 5 | ((r >> 2) & 1) << 4;
    ASSERT_EQ(voice(0).wave_out, out) << "shift " << k;
  }
}

TEST_F(ChipFixture, PulseIsHighForAllButPulseWidthSteps) {
  for (const uint32_t pw : {0x000u, 0x001u, 0x400u, 0x800u, 0xC00u, 0xFFFu}) {
    chip = make_chip(SidModel::Mos8580);
    play(chip, 0, 0x1000, CONTROL_PULSE, uint16_t(pw));
    uint32_t high = 0;
    for (int t = 0; t < 4096; ++t) {
      run(1);
      high += voice(0).wave_out == 0xFFF;
    }
    EXPECT_EQ(high, 4096 - pw) << "pulse width " << pw;
  }
}

TEST_F(ChipFixture, DacHoldsItsValueWithNoWaveform) {
  play(chip, 0, 0x1000, CONTROL_SAW);
  run(1000);
  const uint32_t held = voice(0).wave_out;
  EXPECT_NE(held, 0u);
  write(VOICE_CONTROL, CONTROL_GATE);  // no waveform
  run(1000);
  EXPECT_EQ(voice(0).wave_out, held);
}

TEST(SidRegisters, NumbersFrom25OnAreLoggedButIgnored) {
  Sid chip = make_chip(SidModel::Mos6581);
  std::vector<SidRegisterWrite> log;
  chip.write_log = &log;
  uint8_t before[REGISTER_COUNT];
  std::copy(std::begin(chip.registers), std::end(chip.registers), before);
  sid_write(chip, 25, 0x12);
  sid_write(chip, 255, 0x34);
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(chip.registers)));
  EXPECT_EQ(log, (std::vector<SidRegisterWrite>{{25, 0x12}, {255, 0x34}}));
  render(chip, 1000);
}

TEST(SidReset, ReturnsToPowerOnAndKeepsModelSamplingAndSwitches) {
  auto setup = [](Sid& c) {
    sid_set_sampling(c, SidSampling::Resample, kPalClock, 48000.0);
    sid_enable_filter(c, false);
    sid_enable_external_filter(c, false);
  };
  Sid played = sid_new(SidModel::Mos6581);
  setup(played);
  sid_write(played, RESONANCE_ROUTING_REGISTER, 0xF1);  // resonance 15, voice 1 through the filter
  sid_write(played, MODE_VOLUME_REGISTER, MODE_LOW_PASS | kFullVolume);
  play(played, 0, 0x1234, CONTROL_NOISE);
  play(played, 1, 0x2345, CONTROL_PULSE, 0x321);
  render(played, 50000);
  sid_reset(played);
  EXPECT_EQ(played.model, SidModel::Mos6581);
  EXPECT_EQ(played.sampling, SidSampling::Resample);
  EXPECT_EQ(played.sample_rate_hz, 48000.0);
  EXPECT_FALSE(played.filter_on);
  EXPECT_FALSE(played.external_filter_on);
  for (uint8_t r : played.registers) EXPECT_EQ(r, 0);

  // From here on it sounds exactly like a fresh chip set up the same way.
  Sid fresh = sid_new(SidModel::Mos6581);
  setup(fresh);
  for (Sid* c : {&played, &fresh}) {
    sid_write(*c, MODE_VOLUME_REGISTER, kFullVolume);
    play(*c, 2, 0x1800, CONTROL_PULSE | CONTROL_TRIANGLE, 0x600);
  }
  EXPECT_EQ(render(played, 30000), render(fresh, 30000));
}

}  // namespace
