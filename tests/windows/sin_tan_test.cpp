// std::sin and std::tan give the correctly rounded result, to the last bit,
// in both builds: the GNU C library's on Linux, and our own on Windows
// (cmake/windows/libm), where MinGW-w64's would use the x87 instructions.
// The arguments are ones where the GNU C library rounds correctly too: near
// multiples of pi/2, tiny ones, and up to 2^21, beyond which the program
// never goes.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string hex(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

TEST(SinTan, CorrectlyRoundedToTheLastBit) {
  const struct {
    const char* what;
    double x, sin, tan;
  } cases[] = {
      {"pi", 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1.1a62633145c07p-53},
      {"-pi", -0x1.921fb54442d18p+1, -0x1.1a62633145c07p-53, 0x1.1a62633145c07p-53},
      {"pi/2", 0x1.921fb54442d18p+0, 0x1p+0, 0x1.d02967c31cdb5p+53},
      {"3 pi/2", 0x1.2d97c7f3321d2p+2, -0x1p+0, 0x1.3570efd768923p+52},
      {"10 pi", 0x1.f6a7a2955385ep+4, -0x1.60fafbfd97309p-50, -0x1.60fafbfd97309p-50},
      {"pi/4", 0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.fffffffffffffp-1},
      {"0.1", 0x1.999999999999ap-4, 0x1.98eaecb8bcb2cp-4, 0x1.9af8877430b80p-4},
      {"1.5", 0x1.8p+0, 0x1.feb7a9b2c6d8bp-1, 0x1.c33ed50b88777p+3},
      {"-2.5", -0x1.4p+1, -0x1.326af0dcfcab1p-1, 0x1.7e79b4e00bb15p-1},
      {"100", 0x1.9p+6, -0x1.03425b78c4db8p-1, -0x1.2ca74d62b5d38p-1},
      {"just below 2^21", 0x1.fffffffffffffp+20, 0x1.3f6888788357cp-1, 0x1.98afbd0d3ac18p-1},
      {"2^21 + 0.5", 0x1.0000040000000p+21, 0x1.d826936582d64p-1, 0x1.312ce02ad5a22p+1},
      {"1e-10", 0x1.b7cdfd9d7bdbbp-34, 0x1.b7cdfd9d7bdbbp-34, 0x1.b7cdfd9d7bdbbp-34},
      {"2^-30", 0x1p-30, 0x1p-30, 0x1p-30},
      {"1e-300", 0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997},
      {"-0", -0.0, -0.0, -0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Through a volatile, so that the compiler cannot work the result out
    // itself instead of calling the library.
    volatile double x = c.x;
    EXPECT_EQ(std::bit_cast<uint64_t>(std::sin(x)), std::bit_cast<uint64_t>(c.sin))
        << hex(std::sin(x)) << " != " << hex(c.sin);
    EXPECT_EQ(std::bit_cast<uint64_t>(std::tan(x)), std::bit_cast<uint64_t>(c.tan))
        << hex(std::tan(x)) << " != " << hex(c.tan);
  }
}

}  // namespace
