/*
 * These tests pin down how an oscillator turns phase into output, mostly with exact floating-point
 * comparisons. A setup helper writes the fields and recomputes y without a tick; tests then either
 * read y directly or call advance(), which moves x, wraps or holds it, counts the tick and
 * refreshes y. Phase passes two separate limits: x is limited when it advances, and the sum of x
 * and phase_offset is wrapped again when y is computed. Simple subtraction loops serve as
 * references for ordinary magnitudes, while huge, infinite and NaN inputs are checked for range or
 * finiteness.
 */
#include "engine/oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Names each case of a table after its `name` field.
struct CaseName {
  // The name becomes part of the test's identifier, so each table entry needs a unique one made of
  // letters, digits or underscores.
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr Waveform kAllWaveforms[] = {Waveform::Triangle, Waveform::Saw,        Waveform::Rect,
                                      Waveform::Noise,    Waveform::InverseSaw, Waveform::Sinus};

// Leaves frequency at its default and ticks at zero; a test needing another frequency sets it
// afterwards, and it takes effect at the next advance().
Oscillator make(Waveform waveform, double x, double phase_offset = 0.0, double ratio = 0.5,
                bool oneshot = false) {
  Oscillator o;
  o.waveform = waveform;
  o.x = x;
  o.phase_offset = phase_offset;
  o.ratio = ratio;
  o.oneshot = oneshot;
  // y is derived from the other fields, so it would still hold the default Rect output without
  // this call.
  o.update();
  return o;
}

TEST(Oscillator, DefaultIsRectAtPhaseZero) {
  const Oscillator o;
  EXPECT_EQ(o.waveform, Waveform::Rect);
  EXPECT_EQ(o.frequency, FRAME_RATE);
  EXPECT_EQ(o.phase_offset, 0.0);
  EXPECT_EQ(o.ratio, 0.5);
  EXPECT_FALSE(o.oneshot);
  EXPECT_EQ(o.ticks, 0u);
  EXPECT_EQ(o.x, 0.0);
  EXPECT_EQ(o.y, -1.0);
}

TEST(Oscillator, DefaultAtSpeed16IsLowForEightTicksThenHighForEight) {
  Oscillator o;
  // Each step is 1/16 = 0.0625, exact in binary, so equality is fair. Tick 8 gives x = 0.5, which
  // counts as high because it is no longer below the ratio; tick 16 reaches 1.0 and wraps to 0.
  // The second cycle shows that no error builds up.
  for (int t = 1; t <= 32; ++t) {
    o.advance(16);
    EXPECT_EQ(o.x, (t % 16) * 0.0625) << "tick " << t;
    EXPECT_EQ(o.y, (t % 16) < 8 ? -1.0 : 1.0) << "tick " << t;
    EXPECT_EQ(o.ticks, static_cast<uint32_t>(t));
  }
}

TEST(Oscillator, DefaultAtSpeed1WrapsToZeroEveryTick) {
  Oscillator o;
  for (int t = 1; t <= 4; ++t) {
    // The default frequency at speed 1 steps by a whole cycle, so x lands on 1.0 and must wrap
    // there, not only above it.
    o.advance(1);
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, -1.0);
  }
}

struct ShapeCase {
  const char* name;
  Waveform waveform;
  double ratio;
  bool oneshot;
  double phase;  // x; phase_offset stays 0
  double y;
};

class OscillatorShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(OscillatorShape, Output) {
  const ShapeCase& c = GetParam();
  // The phase goes straight into x, so the table can hold values such as 1.0 without oneshot,
  // where advance() would have wrapped to 0. Output is not confined to -1..1 for negative phases:
  // Saw at -1.25 gives 2 * -1.25 - 1 = -3.5.
  const Oscillator o = make(c.waveform, c.phase, 0.0, c.ratio, c.oneshot);
  EXPECT_EQ(o.y, c.y);
}

// Exact outputs: the operations are exact for these phases.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OscillatorShape,
    ::testing::Values(
        ShapeCase{"RectBelowRatio", Waveform::Rect, 0.5, false, 0.0, -1.0},
        ShapeCase{"RectJustBelowRatio", Waveform::Rect, 0.5, false, 0.49999999999999994, -1.0},
        ShapeCase{"RectAtRatio", Waveform::Rect, 0.5, false, 0.5, 1.0},
        ShapeCase{"RectNearOne", Waveform::Rect, 0.5, false, 0.999, 1.0},
        ShapeCase{"TriangleRisingHalf", Waveform::Triangle, 0.5, false, 0.25, 0.0},
        ShapeCase{"TrianglePeak", Waveform::Triangle, 0.5, false, 0.5, 1.0},
        ShapeCase{"TriangleFallingHalf", Waveform::Triangle, 0.5, false, 0.75, 0.0},
        ShapeCase{"TriangleRatio0IsFallingRampAt0", Waveform::Triangle, 0.0, false, 0.0, 1.0},
        ShapeCase{"TriangleRatio0IsFallingRampAtQuarter", Waveform::Triangle, 0.0, false, 0.25, 0.5},
        ShapeCase{"TriangleRatio1IsRisingRampAt0", Waveform::Triangle, 1.0, false, 0.0, -1.0},
        ShapeCase{"TriangleRatio1IsRisingRampAtHalf", Waveform::Triangle, 1.0, false, 0.5, 0.0},
        ShapeCase{"TriangleRatio1IsRisingRampAt1", Waveform::Triangle, 1.0, false, 1.0, 1.0},
        ShapeCase{"TriangleNegativeRatioBelowPhase", Waveform::Triangle, -0.5, false, -0.75, -1.0},
        ShapeCase{"SawQuarter", Waveform::Saw, 0.5, false, 0.25, -0.5},
        ShapeCase{"InverseSawQuarter", Waveform::InverseSaw, 0.5, false, 0.25, 0.5},
        ShapeCase{"SinusQuarter", Waveform::Sinus, 0.5, false, 0.25, 1.0},
        ShapeCase{"SinusHalf", Waveform::Sinus, 0.5, false, 0.5, 1.2246467991473532e-16},
        ShapeCase{"SinusThreeQuarters", Waveform::Sinus, 0.5, false, 0.75, -1.0},
        // A phase of exactly 1.0 is not reduced by the first wrap.
        ShapeCase{"TriangleAtOne", Waveform::Triangle, 0.5, false, 1.0, -1.0},
        ShapeCase{"SawAtOne", Waveform::Saw, 0.5, false, 1.0, -1.0},
        ShapeCase{"InverseSawAtOne", Waveform::InverseSaw, 0.5, false, 1.0, 1.0},
        ShapeCase{"SinusAtOne", Waveform::Sinus, 0.5, false, 1.0, 0.0},
        ShapeCase{"RectAtOneOneshotStaysAtOne", Waveform::Rect, 0.5, true, 1.0, 1.0},
        ShapeCase{"RectAtOneOneshotRatio1", Waveform::Rect, 1.0, true, 1.0, 1.0},
        ShapeCase{"RectAtOneWrapsToZero", Waveform::Rect, 0.5, false, 1.0, -1.0},
        ShapeCase{"NoiseAtOne", Waveform::Noise, 0.5, false, 1.0, 0.0},
        // Negative phases are never raised.
        ShapeCase{"SawNegative", Waveform::Saw, 0.5, false, -0.25, -1.5},
        ShapeCase{"InverseSawNegative", Waveform::InverseSaw, 0.5, false, -0.25, 1.5},
        ShapeCase{"TriangleNegative", Waveform::Triangle, 0.5, false, -0.25, -2.0},
        ShapeCase{"TriangleNegativeRatio0", Waveform::Triangle, 0.0, false, -0.25, -1.0},
        ShapeCase{"RectNegative", Waveform::Rect, 0.5, false, -0.25, -1.0},
        ShapeCase{"SinusNegative", Waveform::Sinus, 0.5, false, -0.25, -1.0},
        ShapeCase{"SawMinusOneAndAQuarter", Waveform::Saw, 0.5, false, -1.25, -3.5},
        ShapeCase{"NoiseNegative", Waveform::Noise, 0.5, false, -0.25, 0.0}),
    CaseName{});

TEST(Oscillator, PhaseAboveOneEvaluatesAsPhaseMinusOne) {
  for (Waveform w : kAllWaveforms) {
    for (bool oneshot : {false, true}) {
      // The wrap of the summed phase applies with oneshot too; oneshot only holds x in advance().
      // With ratio 0.3 the wrapped 0.15 falls on the low side of Rect, whereas an unwrapped 1.15
      // would be high.
      const Oscillator wrapped = make(w, 0.65, 0.5, 0.3, oneshot);  // 0.65 + 0.5 = 1.15
      // Repeats the same arithmetic instead of writing 0.15, because 1.15 - 1.0 rounds to a
      // slightly different double.
      const Oscillator plain = make(w, (0.65 + 0.5) - 1.0, 0.0, 0.3, oneshot);
      EXPECT_EQ(wrapped.y, plain.y) << "waveform " << static_cast<int>(w) << " oneshot " << oneshot;
    }
  }
}

TEST(Oscillator, NoiseIsZeroWhateverItHolds) {
  for (double x : {0.0, 0.3, 1.0, -5.5, 1e300, -kMax, kNaN}) {
    for (double ratio : {-2.0, 0.0, 0.5, 1.0, 7.0, kNaN}) {
      for (bool oneshot : {false, true}) {
        Oscillator o = make(Waveform::Noise, x, 0.25, ratio, oneshot);
        EXPECT_EQ(o.y, 0.0);
        o.frequency = 123.4;
        // Covers the advance() path as well as the update() call inside make(), including a NaN
        // already stored in x.
        o.advance(3);
        EXPECT_EQ(o.y, 0.0);
      }
    }
  }
}

TEST(Oscillator, OneshotStopsAtOneAndKeepsCounting) {
  struct Case {
    Waveform waveform;
    double y_at_one;
  };
  for (const Case c : {Case{Waveform::Rect, 1.0}, Case{Waveform::Saw, -1.0}, Case{Waveform::InverseSaw, 1.0},
                       Case{Waveform::Triangle, -1.0}, Case{Waveform::Sinus, 0.0}}) {
    Oscillator o = make(c.waveform, 0.0, 0.0, 0.5, true);
    // x reaches 1.0 at tick 16, and the other 24 ticks change only the counter.
    for (int t = 1; t <= 40; ++t) o.advance(16);
    EXPECT_EQ(o.x, 1.0);
    // Rect is high here because oneshot keeps its phase at 1.0; Saw, InverseSaw and Sinus still
    // evaluate this point as phase 0.
    EXPECT_EQ(o.y, c.y_at_one) << static_cast<int>(c.waveform);
    EXPECT_EQ(o.ticks, 40u);
    // One tick past 1.0 gives a phase above 1, which is held at exactly 1.0.
    o.frequency = 0.3 * FRAME_RATE;
    o.advance(1);
    EXPECT_EQ(o.x, 1.0);
    EXPECT_EQ(o.ticks, 41u);
    o.reset();
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.ticks, 0u);
  }
}

TEST(Oscillator, ResetKeepsSettingsAndPhaseOffset) {
  Oscillator o = make(Waveform::Rect, 0.0, 0.5, 0.5, false);
  o.frequency = 3.0;
  // Phase 0 + 0.5 equals the ratio, so Rect is high. Had reset() cleared the offset, the final
  // check would see -1.0 instead.
  EXPECT_EQ(o.y, 1.0);
  for (int t = 0; t < 5; ++t) o.advance(2);
  o.reset();
  EXPECT_EQ(o.ticks, 0u);
  EXPECT_EQ(o.x, 0.0);
  EXPECT_EQ(o.phase_offset, 0.5);
  EXPECT_EQ(o.frequency, 3.0);
  EXPECT_EQ(o.ratio, 0.5);
  EXPECT_EQ(o.waveform, Waveform::Rect);
  EXPECT_EQ(o.y, 1.0);  // starts from phase 0.5
}

TEST(Oscillator, NegativeFrequencyDriftsBelowZeroWithoutWrapping) {
  Oscillator o = make(Waveform::Saw, 0.0);
  o.frequency = -FRAME_RATE;
  o.advance(16);
  EXPECT_EQ(o.x, -0.0625);
  EXPECT_EQ(o.y, -1.125);
  for (int t = 0; t < 30; ++t) o.advance(16);
  // After 31 steps of -0.0625, x is -1.9375 and Saw gives 2 * -1.9375 - 1 = -4.875.
  EXPECT_EQ(o.x, -1.9375);
  EXPECT_EQ(o.y, -4.875);
}

// The wraps as literal loops of single subtractions, to hold the closed forms
// against for increments that stay well below 2^53.
double loop_wrap_above_one(double p) {
  while (p > 1.0) p = p - 1.0;
  // An exact 1.0 is left alone, so 2.0 ends at 1.0 rather than 0.
  return p;
}
// Unlike the loop above, this one also reduces an exact 1.0, leaving x below 1. Speed must be at
// least 1: dividing a positive frequency by zero gives infinity, and the loop would never end.
double loop_advance(double x, double frequency, uint8_t speed, bool oneshot) {
  x = frequency / (static_cast<double>(speed) * FRAME_RATE) + x;
  if (oneshot) return x > 1.0 ? 1.0 : x;
  while (x >= 1.0) x = x - 1.0;
  return x;
}

TEST(Oscillator, AdvanceWrapMatchesRepeatedSubtraction) {
  struct Case {
    double frequency;
    uint8_t speed;
    double start;
  };
  for (const Case c : {Case{7.3, 3, 0.0}, Case{1234.5678, 3, 0.1}, Case{50.12454212 * 37.75, 1, 0.0},
                       Case{0.01, 255, 0.99}, Case{98765.4321, 1, 0.0}, Case{-3.3, 2, 0.5}}) {
    Oscillator o = make(Waveform::Saw, c.start);
    o.frequency = c.frequency;
    double x = c.start;
    for (int t = 0; t < 500; ++t) {
      x = loop_advance(x, c.frequency, c.speed, false);
      o.advance(c.speed);
      // Each x feeds the next tick, so a single rounding difference would carry forward; the
      // assert stops at the first one.
      ASSERT_EQ(o.x, x) << "frequency " << c.frequency << " tick " << t;
    }
  }
}

TEST(Oscillator, PhaseOffsetWrapMatchesRepeatedSubtraction) {
  for (double p : {1.0, 1.0000000000000002, 1.15, 2.0, 3.75, 17.1, 4096.3, 123456.789}) {
    // Saw at a phase in 0.25..1 is exact, so its output tells the phase.
    const Oscillator o = make(Waveform::Saw, 0.0, p);
    double ref = loop_wrap_above_one(p);
    // Saw also reduces the 1.0 that the loop leaves: p = 2.0 becomes 0 and gives -1.0, while p =
    // 3.75 becomes 0.75 and gives 0.5.
    if (ref >= 1.0) ref -= 1.0;
    EXPECT_EQ(o.y, (ref + ref) - 1.0) << p;
    // Rect with a oneshot keeps the exact 1.0 that the loop leaves.
    const Oscillator held = make(Waveform::Rect, 0.0, p, 1.0, true);
    // With ratio 1.0, Rect is high only if the phase is exactly 1.0, so 2.0 gives 1.0 and 1.15
    // gives -1.0.
    EXPECT_EQ(held.y, loop_wrap_above_one(p) >= 1.0 ? 1.0 : -1.0) << p;
  }
}

TEST(Oscillator, WrapNearAndBeyond2Pow53) {
  // Doubles from 2^51 up to 2^52 are spaced 0.5 apart, so a half is still representable here.
  constexpr double two51 = 2251799813685248.0;
  constexpr double two53 = 9007199254740992.0;
  // Below 2^53 a loop would still end: the same fraction.
  EXPECT_EQ(make(Waveform::Saw, 0.0, two51 + 0.5).y, 0.0);
  Oscillator o = make(Waveform::Saw, two51 + 0.5);
  // A zero increment leaves advance() with nothing to do but wrap the stored x.
  o.frequency = 0.0;
  o.advance(1);
  EXPECT_EQ(o.x, 0.5);
  // Whole numbers from 2^53 on: a defined end at the wrap's boundary.
  for (double big : {two53 - 1.0, two53, two53 + 2.0, two53 + 4.0, 1e300, kMax}) {
    // Subtracting 1.0 from 2^53 + 4 rounds back to the same number, so repeated subtraction would
    // never end. Ratio 1.0 makes the high output proof that the phase is 1.0.
    const Oscillator held = make(Waveform::Rect, 0.0, big, 1.0, true);
    EXPECT_EQ(held.y, 1.0) << big;  // phase held at 1.0
    Oscillator a = make(Waveform::Saw, 0.0);
    // Multiplying by FRAME_RATE cancels the division in advance(), up to rounding or overflow, so
    // the increment is about big and only the range of x is checked.
    a.frequency = big * FRAME_RATE;
    a.advance(1);
    EXPECT_GE(a.x, 0.0) << big;
    EXPECT_LT(a.x, 1.0) << big;
  }
}

TEST(Oscillator, HandEditedValuesStayFiniteAndEnd) {
  const double values[] = {0.0, 0.5, -0.5, 1e20, -1e20, 1e300, -1e300, kMax, -kMax, kInf, -kInf, kNaN};
  for (Waveform w : kAllWaveforms) {
    for (double frequency : values) {
      for (double offset : values) {
        for (double ratio : {0.5, 1e-300, 1.0 - 1e-16, -kMax, kNaN}) {
          // One oscillator runs through the three speeds in turn, so each speed starts from
          // whatever x the previous one left. Ratios just above 0 and just below 1 make one side
          // of the triangle almost vertical.
          Oscillator o = make(w, 0.0, offset, ratio, false);
          o.frequency = frequency;
          for (uint8_t speed : {uint8_t{0}, uint8_t{1}, uint8_t{255}}) {
            for (int t = 0; t < 3; ++t) o.advance(speed);
            ASSERT_TRUE(std::isfinite(o.x)) << frequency << " " << offset;
            ASSERT_TRUE(std::isfinite(o.y)) << frequency << " " << offset;
          }
        }
      }
    }
  }
}

TEST(Oscillator, SpeedZeroAdvancesLikeSpeedOne) {
  Oscillator a = make(Waveform::Triangle, 0.0);
  // Copying before the loop gives both the same state, so a difference can come only from the
  // speed argument.
  Oscillator b = a;
  a.frequency = b.frequency = 0.37 * FRAME_RATE;
  for (int t = 0; t < 20; ++t) {
    a.advance(0);
    b.advance(1);
    ASSERT_EQ(a, b);
  }
}

TEST(Oscillator, NegativeDriftIsHeldFinite) {
  Oscillator o = make(Waveform::Saw, 0.0);
  o.frequency = -kMax;
  for (int t = 0; t < 200; ++t) o.advance(1);
  // x must settle at the lowest finite double rather than reach -infinity. Saw doubles the phase,
  // which would overflow at this value, so y needs its own limit to stay finite.
  EXPECT_EQ(o.x, -kMax);
  EXPECT_TRUE(std::isfinite(o.y));
}

}  // namespace
