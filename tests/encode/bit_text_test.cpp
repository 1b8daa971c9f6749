// SPDX-License-Identifier: MIT
#include "encode/reference/bit_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "encode/nearest_integer.h"
#include "encode/reference/planar_group.h"

namespace {

// The bit text by its plain description: bits 3..0, then the high half-byte
// from its highest 1-bit down to bit 4.
std::string reference_bit_text(unsigned v) {
  // For 37, binary 0010 0101, the low half gives "0101" and the high half, from bit 5 down, gives
  // "10": "010110".
  std::string text;
  for (int bit = 3; bit >= 0; --bit) text += (v >> bit) & 1u ? '1' : '0';
  // Stays -1 when the high half-byte is zero. The last loop then adds nothing and the text is just
  // four characters long.
  int highest = -1;
  for (int bit = 7; bit >= 4; --bit) {
    if ((v >> bit) & 1u) {
      highest = bit;
      break;
    }
  }
  for (int bit = highest; bit >= 4; --bit) text += (v >> bit) & 1u ? '1' : '0';
  return text;
}

// The usual order, highest bit first and always eight characters, unlike reference_bit_text. It
// makes the input for bit_text_value below.
std::string eight_bits(unsigned v) {
  std::string text;
  for (int bit = 7; bit >= 0; --bit) text += (v >> bit) & 1u ? '1' : '0';
  return text;
}

TEST(ToBitText, EveryColourNumberMatchesTheBitLayout) {
  for (unsigned v = 0; v < 256; ++v) {
    const encode::reference::BitText text = encode::reference::to_bit_text(static_cast<float>(v));
    EXPECT_EQ(text.view(), reference_bit_text(v)) << v;
    // An assertion, so that the four positions read next are known to exist. They count from 1,
    // and position 1 is bit 3.
    ASSERT_GE(text.length, 4) << v;
    for (std::size_t position = 1; position <= 4; ++position) {
      EXPECT_EQ(text.at(position), (v >> (4 - position)) & 1u ? '1' : '0') << v << " position " << position;
    }
  }
}

// Only the low eight bits count, negatives in two's complement: 256 reads as 0, 511 and -1 as 255,
// and -16 as 240.
TEST(ToBitText, KnownTexts) {
  const struct {
    float n;
    const char* text;
  } cases[] = {
      {0, "0000"},       {1, "0001"},    {5, "0101"},       {8, "1000"},       {15, "1111"},
      {16, "00001"},     {37, "010110"}, {128, "00001000"}, {200, "10001100"}, {240, "00001111"},
      {255, "11111111"}, {256, "0000"},  {-1, "11111111"},  {-16, "00001111"}, {511, "11111111"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode::reference::to_bit_text(c.n).view(), c.text) << c.n;
  }
}

// Beside the exact halves stand their closest float neighbours. 0.49999997 catches rounding done
// by adding a half and cutting off the fraction, since that sum becomes 1 in float arithmetic.
// 255.5 goes to 256, whose low byte is 0, so its text is "0000".
TEST(ToBitText, HalvesGoToTheEvenNeighbour) {
  const struct {
    float n;
    int nearest;
  } cases[] = {
      {2.5f, 2},     {3.5f, 4},     {0.5f, 0},       {1.5f, 2},       {-0.5f, 0},       {-1.5f, -2}, {-2.5f, -2},
      {254.5f, 254}, {255.5f, 256}, {2.4999998f, 2}, {2.5000002f, 3}, {0.49999997f, 0}, {7.75f, 8},  {-0.75f, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode::nearest_int32(c.n), c.nearest) << c.n;
    // The mask turns a negative result into its low byte: -2 becomes 254, with the text
    // "11101111".
    EXPECT_EQ(encode::reference::to_bit_text(c.n).view(), reference_bit_text(static_cast<unsigned>(c.nearest) & 255u))
        << c.n;
  }
  EXPECT_EQ(encode::reference::to_bit_text(2.5f).view(), "0010");
  EXPECT_EQ(encode::reference::to_bit_text(3.5f).view(), "0100");
}

TEST(ToBitText, NumbersBeyondThirtyTwoBitsKeepTheirLowBits) {
  // Floats this large are multiples of 256, so no low bit is set; NaN and infinity count as 0.
  const float cases[] = {2147483648.0f,
                         -2147483648.0f,
                         1e10f,
                         -1e30f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
  for (float n : cases) EXPECT_EQ(encode::reference::to_bit_text(n).view(), "0000") << n;
  // 16777215 fills all 24 bits of a float's precision, so a half added in float would push it to
  // 16777216. The next value is the lowest an int32_t can hold, still in range although its
  // positive twin is not.
  EXPECT_EQ(encode::nearest_int32(16777215.0f), 16777215);
  EXPECT_EQ(encode::nearest_int32(-2147483648.0f), std::numeric_limits<int32_t>::min());
}

// Position p is worth 2^(8 - p), and only a '1' adds to the sum. Other characters still take up a
// position, so " 1" is 64 and "2x1-" is 32, and whatever follows the eighth is ignored.
TEST(BitTextValue, CountsPositionsOneToEightFromTheLeft) {
  // The text with a zero byte needs its length given, or the string would end at that byte. Its
  // literal is split so that "\0" and "1" aren't read as one octal escape; positions 1 and 3 give
  // 128 + 32 = 160.
  const struct {
    std::string text;
    int value;
  } cases[] = {
      {"10000000", 128},
      {"00000001", 1},
      {"11111111", 255},
      {"01011010", 90},
      {"1", 128},
      {"0101", 80},
      {"", 0},
      {"111111111", 255},
      {" 1", 64},
      {"0000000011", 0},
      {"2x1-", 32},
      {std::string("1\0"
                   "1",
                   3),
       160},
  };
  for (const auto& c : cases) EXPECT_EQ(encode::reference::bit_text_value(c.text), c.value) << '"' << c.text << '"';
  for (unsigned v = 0; v < 256; ++v)
    EXPECT_EQ(encode::reference::bit_text_value(eight_bits(v)), static_cast<int>(v)) << v;
}

// The second string must be exactly one character long. When it is empty or longer, the text comes
// back unchanged.
TEST(RemoveChar, RemovesEveryOccurrenceOfOneCharacter) {
  const struct {
    std::string text;
    std::string character;
    std::string result;
  } cases[] = {
      {" 0 1", " ", "01"},     {" 0 1", "", " 0 1"}, {" 0 1", "  ", " 0 1"}, {" 0 1", " 0", " 0 1"},
      {"abcabc", "b", "acac"}, {"", " ", ""},        {"    ", " ", ""},      {"0101", "1", "00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode::reference::remove_char(c.text, c.character), c.result)
        << '"' << c.text << "\" - \"" << c.character << '"';
  }
}

// Bit p of colour k lands in bit 7 - k of byte p: the planar layout by formula.
encode::reference::PlaneBytes reference_planes(const encode::reference::PixelGroup& colours) {
  // Starts at zero because bits are only ever switched on below.
  encode::reference::PlaneBytes planes{};
  for (unsigned p = 0; p < 4; ++p) {
    for (unsigned k = 0; k < 8; ++k) {
      const auto v = static_cast<unsigned>(std::lround(colours[k]));
      // For colours 1 to 8, bit 1 is set in 2, 3, 6 and 7, at k = 1, 2, 5 and 6: 64 + 32 + 4 + 2 =
      // 102 for plane 1.
      if ((v >> p) & 1u) planes[p] = static_cast<uint8_t>(planes[p] | (0x80u >> k));
    }
  }
  return planes;
}

TEST(PackGroup, PlanesHoldOneBitOfEachPixel) {
  EXPECT_EQ(encode::reference::pack_group({1, 2, 3, 4, 5, 6, 7, 8}), (encode::reference::PlaneBytes{170, 102, 30, 1}));
  EXPECT_EQ(encode::reference::pack_group({15, 0, 0, 0, 0, 0, 0, 0}),
            (encode::reference::PlaneBytes{128, 128, 128, 128}));
  EXPECT_EQ(encode::reference::pack_group({0, 0, 0, 0, 0, 0, 0, 15}), (encode::reference::PlaneBytes{1, 1, 1, 1}));
  // Only bits 0..3 reach the planes.
  EXPECT_EQ(encode::reference::pack_group({17, 17, 17, 17, 255, 255, 255, 255}),
            encode::reference::pack_group({1, 1, 1, 1, 15, 15, 15, 15}));

  // Every colour number in every position of the group, against the formula.
  for (unsigned first = 0; first < 256; ++first) {
    encode::reference::PixelGroup colours;
    // Steps of 37 put eight different colours in a group, such as 0, 37, 74 up to 222 and 3, and
    // over the whole loop each position takes all 256 values.
    for (unsigned k = 0; k < 8; ++k) colours[k] = static_cast<float>((first + 37 * k) % 256);
    encode::reference::PixelGroup low;
    // The formula sees only the low four bits while pack_group gets the full numbers, so a higher
    // bit that leaked into a plane would show.
    for (unsigned k = 0; k < 8; ++k) low[k] = static_cast<float>(static_cast<unsigned>(colours[k]) & 15u);
    EXPECT_EQ(encode::reference::pack_group(colours), reference_planes(low)) << first;
  }
}

}  // namespace
