#include "engine/saturate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

TEST(SaturatingCast, TruncatesTowardZeroAndClamps) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(saturating_cast<uint32_t>(936.2285714285714), 936u);
  EXPECT_EQ(saturating_cast<uint32_t>(-0.9), 0u);
  EXPECT_EQ(saturating_cast<uint32_t>(-7.0), 0u);
  EXPECT_EQ(saturating_cast<uint32_t>(4294967296.0), 4294967295u);
  EXPECT_EQ(saturating_cast<uint32_t>(nan), 0u);
  EXPECT_EQ(saturating_cast<uint32_t>(inf), 4294967295u);
  EXPECT_EQ(saturating_cast<int16_t>(-32768.9), -32768);
  EXPECT_EQ(saturating_cast<int16_t>(-1.5), -1);
  EXPECT_EQ(saturating_cast<int16_t>(40000.0), 32767);
  EXPECT_EQ(saturating_cast<uint8_t>(255.99), 255);
  EXPECT_EQ(saturating_cast<int32_t>(-inf), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(saturating_cast<uint64_t>(1e30), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(saturating_cast<int64_t>(-1e30), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(saturating_cast<uint64_t>(18446744073709549568.0), 18446744073709549568ull);
}
