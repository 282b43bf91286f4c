// Shortening a text to a width by cutting out its middle, with a measure
// that counts characters: one unit per UTF-8 character.

#include "app/gui/fit_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

double characters(std::string_view text) {
  double n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

TEST(FitMiddle, KeepsBothEndsOfWhatFits) {
  const std::string SMILE = "\xF0\x9F\x98\x80";  // one character of four bytes
  const struct {
    std::string text;
    double width;
    std::string shown;
  } cases[] = {
      {"abcdef", 6, "abcdef"},
      {"", 0, ""},
      {"abcdefgh", 7, "ab...gh"},
      {"abcdefgh", 8, "abcdefgh"},
      {"abcdefghi", 8, "abc...hi"},  // odd: the start keeps one more
      {"abcdefghi", 7, "ab...i"},
      {"abcdefgh", 3, "..."},
      {"abcdefgh", 2, "..."},  // not even that fits
      {"\xC3\xA9\xC3\xA0\xC3\xBC\xE2\x82\xAC\xC3\xB6\xC3\x9F", 5, "\xC3\xA9...\xC3\x9F"},
      {SMILE + "bcdefgh" + SMILE, 8, SMILE + "bc...h" + SMILE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_middle(c.text, c.width, characters), c.shown) << c.text << " in " << c.width;
  }
}

// A long text costs about what fits, not what it holds.
TEST(FitMiddle, MeasuresAboutWhatFits) {
  const std::string text(100000, 'x');
  double measured = 0;
  const auto counting = [&](std::string_view s) {
    measured += static_cast<double>(s.size());
    return characters(s);
  };
  const std::string shown = fit_middle(text, 200, counting);
  EXPECT_EQ(shown, std::string(98, 'x') + "..." + std::string(98, 'x'));
  EXPECT_LE(measured, 4 * 200.0);
}

TEST(FittedText, FitsAgainOnlyForANewTextOrWidth) {
  int calls = 0;
  const auto counting = [&](std::string_view s) {
    ++calls;
    return characters(s);
  };
  FittedText fitted;
  EXPECT_EQ(fitted.fit("abcdefgh", 7, counting), "ab...gh");
  const int first = calls;
  EXPECT_EQ(fitted.fit("abcdefgh", 7, counting), "ab...gh");
  EXPECT_EQ(calls, first);
  EXPECT_EQ(fitted.fit("abcdefgh", 8, counting), "abcdefgh");
  EXPECT_EQ(fitted.fit("abcdefghi", 8, counting), "abc...hi");
  EXPECT_GT(calls, first);
}

}  // namespace
