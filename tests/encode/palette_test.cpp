// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "encode/load_target_palette.h"
#include "encode/palette_texts.h"
#include "encode_fixture.h"
#include "screen/screen_surface.h"

namespace {

// Red sits in the lowest byte, then green, then blue; each part must stay below 256 or it runs
// into the next.
constexpr screen::PackedColour packed(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// Sixty-four digits make sixteen groups of four, one group per colour.
TEST(PaletteTexts, AreSixTextsOfSixtyFourCapitalHexDigits) {
  for (std::string_view text : encode::palette_texts) {
    ASSERT_EQ(text.size(), 64u);
    for (char c : text) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
  }
  // The game's own palettes, digit for digit: a slip in any one recolours its targets.
  constexpr std::string_view game_palettes[6] = {
      "2350DA4026603990B830277086D064B09100B100D100F100F6402560FC60CCD0",
      "0000FFF06660AAA0AAA0BBB0E1109990137088809000B00002A0555066608880",
      "00000020003000400051006100710081009900A900B900C900DB00EB00FBFFFF",
      "0000FFFFEE0E08520B6ABBB7E114999779E955D18406B004F94C666877788887",
      "0000FFFFEE0E08520B6ABBB7E114999779E955D13330B004F94C666877788887",
      "0000777877060423053255587004444834712261420650047424333033304448",
  };
  for (std::size_t number = 0; number < 6; ++number) {
    EXPECT_EQ(encode::palette_texts[number], game_palettes[number]) << number;
  }
}

// The first three digits of a group are red, green and blue, each times four, so F gives 60. The
// decimal literals check the packing without relying on the packed helper: 60 + 256 * 36 + 65536 *
// 16 is 1057852.
TEST(PaletteTable, WorkedExamples) {
  const screen::PaletteTable three = encode::build_palette_table(encode::palette_text(3));
  EXPECT_EQ(three[1], 3947580);  // "FFFF": 60, 60, 60
  EXPECT_EQ(three[1], packed(60, 60, 60));
  EXPECT_EQ(three[12], 1057852);  // "F94C": 60, 36, 16
  EXPECT_EQ(three[12], packed(60, 36, 16));
  EXPECT_EQ(encode::build_palette_table(encode::palette_text(0))[0], 1313800);  // "2350": 8, 12, 20
}

// Colour 10 is the group at digit 40: "8406" in text 3 and "3330" in text 4.
TEST(PaletteTable, ThreeAndFourDifferOnlyInColourTen) {
  const screen::PaletteTable three = encode::build_palette_table(encode::palette_text(3));
  const screen::PaletteTable four = encode::build_palette_table(encode::palette_text(4));
  EXPECT_EQ(three[10], packed(32, 16, 0));
  EXPECT_EQ(four[10], packed(12, 12, 12));
  for (std::size_t k = 0; k < 256; ++k) {
    if (k != 10) {
      EXPECT_EQ(three[k], four[k]) << k;
    }
  }
}

TEST(PaletteTable, BackgroundPaletteIsShadesOfBlue) {
  const screen::PaletteTable two = encode::build_palette_table(encode::palette_text(2));
  EXPECT_EQ(two[0], 0);
  // The blue digit of colour k is k + 1, so colour 1 has 2 * 4 = 8 and colour 14 has 15 * 4 = 60.
  for (int k = 1; k <= 14; ++k) EXPECT_EQ(two[static_cast<std::size_t>(k)], packed(0, 0, 4 + 4 * k)) << k;
  EXPECT_EQ(two[15], packed(60, 60, 60));
}

TEST(PaletteTable, ColoursSixteenUpAreBlackForEveryNumber) {
  // Numbers outside 0 to 5 are tried too, since they also yield a text of sixteen groups that must
  // leave the other 240 entries at 0.
  for (int number : {-32768, -1, 0, 1, 2, 3, 4, 5, 6, 32767}) {
    const screen::PaletteTable table = encode::build_palette_table(encode::palette_text(number));
    for (std::size_t k = 16; k < 256; ++k) ASSERT_EQ(table[k], 0) << number << " entry " << k;
  }
}

TEST(PaletteTable, NumbersOutsideZeroToFiveSelectTextThree) {
  // -1 and 6 are the nearest numbers on either side of the valid range; the checks after the loop
  // show that both its ends still select their own text.
  for (int number : {-32768, -1, 6, 7, 32767}) {
    EXPECT_EQ(encode::palette_text(number), encode::palette_texts[3]) << number;
  }
  EXPECT_EQ(encode::palette_text(5), encode::palette_texts[5]);
  EXPECT_EQ(encode::palette_text(0), encode::palette_texts[0]);
}

TEST(PaletteTable, FourthDigitOfAGroupNeverMatters) {
  for (std::string_view text : encode::palette_texts) {
    std::string zeroed(text);
    // Starting at 3 and stepping by 4 touches only the last digit of each group. Both the lowest
    // and the highest digit are put there, and neither may change the table.
    for (std::size_t i = 3; i < zeroed.size(); i += 4) zeroed[i] = '0';
    std::string filled(text);
    for (std::size_t i = 3; i < filled.size(); i += 4) filled[i] = 'F';
    EXPECT_EQ(encode::build_palette_table(text), encode::build_palette_table(zeroed)) << text;
    EXPECT_EQ(encode::build_palette_table(text), encode::build_palette_table(filled)) << text;
  }
}

TEST(PaletteTable, ShortOrForeignTextsCountMissingDigitsAsZero) {
  // Seven characters make one full group and a second without its last digit: "x1z" reads as 0, 1,
  // 0, which gives green 4.
  const screen::PaletteTable table = encode::build_palette_table("FFF0x1z");
  EXPECT_EQ(table[0], packed(60, 60, 60));
  EXPECT_EQ(table[1], packed(0, 4, 0));  // 'x' and 'z' count as 0, the text ends there
  for (std::size_t k = 2; k < 256; ++k) EXPECT_EQ(table[k], 0) << k;
  EXPECT_EQ(encode::build_palette_table(""), screen::PaletteTable{});
}

TEST(LoadTargetPalette, ClearsTheGraphicsScreenAndShowsThePalette) {
  auto vga = std::make_unique<platform::vga::VgaAdapter>();
  platform::console::NullConsole console;
  screen::ScreenSurface surface(*vga, console);
  // Memory and DAC start out non-zero, so the zeros expected below can come only from the call,
  // including the black of entries 16 and up.
  vga->linear.fill(9);
  vga->dac.fill({63, 63, 63});

  // Palette 4 is told from the fallback, text 3, by colour 10, which would be 32, 16, 0 there. The
  // test never sets a mode itself, so the graphics mode found afterwards is part of what is
  // checked.
  encode::load_target_palette(surface, 4);

  EXPECT_EQ(surface.mode(), screen::Mode::graphics);
  for (std::size_t i = 0; i < vga->linear.size(); ++i) ASSERT_EQ(vga->linear[i], 0) << i;
  EXPECT_EQ(vga->dac[0], (platform::vga::DacRegister{0, 0, 0}));
  EXPECT_EQ(vga->dac[1], (platform::vga::DacRegister{60, 60, 60}));
  EXPECT_EQ(vga->dac[10], (platform::vga::DacRegister{12, 12, 12}));  // "3330"
  EXPECT_EQ(vga->dac[12], (platform::vga::DacRegister{60, 36, 16}));  // "F94C"
  for (std::size_t k = 16; k < 256; ++k) ASSERT_EQ(vga->dac[k], (platform::vga::DacRegister{0, 0, 0})) << k;
}

}  // namespace
