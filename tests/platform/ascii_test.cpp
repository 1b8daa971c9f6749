// SPDX-License-Identifier: MIT
#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only a to z change: DOS names are ASCII, and a byte of a UTF-8 or Latin-1
// name stays the byte it was.
TEST(AsciiUpper, OnlyTheLettersAToZChange) {
  std::string every_byte;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    every_byte += static_cast<char>(b);
    expected += static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b);
  }
  EXPECT_EQ(platform::ascii_upper(every_byte), expected);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(platform::ascii_upper(every_byte[b]), expected[b]) << "byte " << b;
  EXPECT_EQ(platform::ascii_upper("menu.dat\\pics\\k\xc3\xa4se.gif"), "MENU.DAT\\PICS\\K\xc3\xa4SE.GIF");
}

TEST(AsciiEqualCaseBlind, LettersMatchEitherCaseAndNothingElseDoes) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"menu.dat", "MENU.DAT", true},
      {"Pics", "pICS", true},
      {"", "", true},
      {"MENU.DAT", "MENU.DA", false},   // lengths differ
      {"@[`{", "`{@[", false},          // the neighbours of the letters are no letters
      {"\xc3\xa4", "\xc3\x84", false},  // UTF-8 a and A with umlaut: other bytes
      {std::string("a\0b", 3), std::string("A\0B", 3), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ascii_equal_case_blind(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(platform::ascii_equal_case_blind(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

}  // namespace
