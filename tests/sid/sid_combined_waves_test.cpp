// Combined waveforms against the figures of two emulators modelled on chip
// samplings: level and the balance of the first harmonics of every
// combination of triangle, sawtooth and pulse at A-4, per model and pulse width.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sid/combined_figures.h"

namespace {

// A figure of the two emulators (in the order they were measured).
struct Pair {
  double b, a;
};

struct Row {
  SidModel model;
  uint8_t control;
  uint16_t pulse_width;
  Pair level;  // dB re the sawtooth
  Pair h[4];   // harmonics 1-4, dB re the strongest of harmonics 1-8
};

constexpr SidModel k6581 = SidModel::Mos6581, k8580 = SidModel::Mos8580;
constexpr Pair kResidue = {-63.9, -63.9};  // nearly silent: their harmonics describe a residue

const Row kRows[] = {
    {k6581, 0x31, 0x800, {-21.9, -20.1}, {{-90, -88}, {-5, -4}, {-78, -80}, {-1, -1}}},
    {k6581, 0x51, 0x200, {-0.8, -1.3}, {{0, 0}, {-3, -4}, {-6, -7}, {-9, -9}}},
    {k6581, 0x51, 0x400, {-0.8, -1.3}, {{0, 0}, {-3, -3}, {-6, -7}, {-10, -10}}},
    {k6581, 0x51, 0x800, {-3.5, -4.0}, {{0, 0}, {-2, -2}, {-4, -4}, {-5, -5}}},
    {k6581, 0x51, 0xC00, {-21.3, -21.4}, {{0, 0}, {0, 0}, {-1, -1}, {-1, -1}}},
    {k6581, 0x61, 0x200, {-12.5, -10.7}, {{-74, -80}, {0, 0}, {-80, -80}, {-1, -1}}},
    {k6581, 0x61, 0x400, {-12.4, -10.7}, {{-75, -82}, {0, 0}, {-78, -81}, {-2, -2}}},
    {k6581, 0x61, 0x800, kResidue, {}},
    {k6581, 0x61, 0xC00, kResidue, {}},
    {k6581, 0x71, 0x200, {-31.3, -30.9}, {{-60, -66}, {-2, -1}, {-63, -61}, {0, 0}}},
    {k6581, 0x71, 0x400, {-31.3, -30.9}, {{-60, -60}, {0, 0}, {-71, -59}, {0, 0}}},
    {k6581, 0x71, 0x800, kResidue, {}},
    {k6581, 0x71, 0xC00, kResidue, {}},
    {k8580, 0x31, 0x800, {-2.1, -3.4}, {{0, 0}, {0, 0}, {-1, -1}, {-1, -1}}},
    {k8580, 0x51, 0x200, {1.5, 0.7}, {{0, 0}, {-7, -4}, {-19, -9}, {-57, -17}}},
    {k8580, 0x51, 0x400, {1.6, 0.7}, {{0, 0}, {-6, -3}, {-19, -9}, {-29, -18}}},
    {k8580, 0x51, 0x800, {-0.4, -1.7}, {{0, 0}, {-2, -1}, {-5, -3}, {-9, -5}}},
    {k8580, 0x51, 0xC00, {-16.5, -22.6}, {{0, 0}, {0, 0}, {-1, 0}, {-1, 0}}},
    {k8580, 0x61, 0x200, {1.2, 0.3}, {{0, 0}, {-4, -3}, {-14, -8}, {-10, -10}}},
    {k8580, 0x61, 0x400, {1.2, 0.3}, {{0, 0}, {-4, -3}, {-14, -8}, {-10, -10}}},
    {k8580, 0x61, 0x800, {1.3, 0.3}, {{0, 0}, {-5, -3}, {-13, -8}, {-12, -10}}},
    {k8580, 0x61, 0xC00, {1.3, 0.3}, {{0, 0}, {-3, -2}, {-8, -5}, {-17, -11}}},
    {k8580, 0x71, 0x200, {-2.4, -4.5}, {{0, 0}, {0, 0}, {-1, -1}, {-2, -1}}},
    {k8580, 0x71, 0x400, {-2.4, -4.5}, {{0, 0}, {0, 0}, {-1, -1}, {-2, -1}}},
    {k8580, 0x71, 0x800, {-2.4, -4.5}, {{0, 0}, {0, 0}, {-1, -1}, {-2, -1}}},
    {k8580, 0x71, 0xC00, {-2.4, -4.5}, {{0, 0}, {0, 0}, {-1, -1}, {-2, -1}}},
};

// Names a row in failure messages.
void PrintTo(const Row& r, std::ostream* os) {
  *os << (r.model == k6581 ? "6581" : "8580") << " control $" << std::hex << std::uppercase << int(r.control)
      << " pulse width $" << r.pulse_width << std::dec;
}

// Below this both the emulators' figures and ours count as silence.
constexpr double kQuiet = -40.0;

std::string describe(const Row& r, double level_db, const std::vector<double>& harmonics_db) {
  std::ostringstream s;
  PrintTo(r, &s);
  s << ": ours " << level_db << " dB, H1-H4";
  for (int k = 0; k < 4; ++k) s << " " << harmonics_db[k];
  return s.str();
}

class SidCombinedWaves : public ::testing::TestWithParam<Row> {};

TEST_P(SidCombinedWaves, LevelAndHarmonicsLieWithTheEmulators) {
  const Row& r = GetParam();
  const WaveFigures saw = combined_figures(r.model, CONTROL_SAW | CONTROL_GATE, r.pulse_width);
  const WaveFigures ours = combined_figures(r.model, r.control, r.pulse_width);
  const double level = ours.level_db - saw.level_db;
  const std::string what = describe(r, level, ours.harmonics_db);

  // Within 1.5 dB of their mean, or anywhere between the two.
  const double lo = std::min(r.level.a, r.level.b), hi = std::max(r.level.a, r.level.b);
  if (hi < kQuiet) {
    EXPECT_LT(level, kQuiet) << what;
    return;
  }
  const double middle = (lo + hi) / 2.0;
  EXPECT_GE(level, std::min(lo, middle - 1.5)) << what;
  EXPECT_LE(level, std::max(hi, middle + 1.5)) << what;

  // Where the two agree within 3 dB, within 4 dB of their mean; a figure
  // below -40 dB counts as -40.
  auto audible = [](double db) { return std::max(db, kQuiet); };
  for (int k = 0; k < 4; ++k) {
    const double b = audible(r.h[k].b), a = audible(r.h[k].a);
    if (std::fabs(a - b) > 3.0) continue;
    EXPECT_NEAR(audible(ours.harmonics_db[k]), (a + b) / 2.0, 4.0) << "harmonic " << k + 1 << ", " << what;
  }
}

std::string row_name(const ::testing::TestParamInfo<Row>& info) {
  const Row& r = info.param;
  std::ostringstream s;
  s << (r.model == k6581 ? "Mos6581" : "Mos8580") << "_Control" << std::hex << std::uppercase
    << int(r.control) << "_Width" << r.pulse_width;
  return s.str();
}

INSTANTIATE_TEST_SUITE_P(AtA4, SidCombinedWaves, ::testing::ValuesIn(kRows), row_name);

}  // namespace
