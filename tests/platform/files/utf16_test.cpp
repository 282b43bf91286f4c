// UTF-8 and UTF-16 both ways, and text that is not valid in its encoding.

#include "platform/files/utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16, BothWaysAndRefusals) {
  const std::string utf8 = "a\xc3\xbc\xe2\x99\xaa\xf0\x9f\x8e\xb5";  // a, u umlaut, a note, a surrogate pair
  const std::wstring utf16 = L"a\u00fc\u266a\U0001F3B5";
  EXPECT_EQ(utf16_from_utf8(utf8), utf16);
  EXPECT_EQ(utf8_from_utf16(utf16), utf8);
  EXPECT_EQ(utf16_from_utf8(""), std::wstring());
  EXPECT_EQ(utf8_from_utf16(L""), std::string());

  EXPECT_EQ(utf16_from_utf8("\xff"), std::nullopt);
  EXPECT_EQ(utf16_from_utf8("a\xc3"), std::nullopt);  // cut short
  EXPECT_EQ(utf8_from_utf16(std::wstring(1, wchar_t(0xd800))), std::nullopt);  // lone surrogate
}

}  // namespace
