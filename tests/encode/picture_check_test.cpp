// The checks qdat refuses pictures by and pixbake and tarvo warn with.
#include <gtest/gtest.h>

#include "encode/colour_text.h"
#include "encode/picture_check.h"
#include "encode_fixture.h"

namespace {

using Check = encode_test::WriterTest;

const encode::Target& target(std::string_view name) {
  static std::vector<encode::Target> found;
  found.push_back(*encode::find_target(name));
  return found.back();
}

TEST(ColourText, LevelsWidenSoThatFullBrightnessIsFF) {
  EXPECT_EQ(encode::colour_hex({63, 21, 21}), "#FF5555");
  EXPECT_EQ(encode::colour_hex({42, 0, 0}), "#AA0000");
  EXPECT_EQ(encode::colour_hex({60, 60, 60}), "#F3F3F3");
  EXPECT_EQ(encode::colour_hex({0, 0, 0}), "#000000");
  // Palette 3's colour 12 ("F94C") is red 60, green 36, blue 16.
  EXPECT_EQ(encode::target_colours(3)[12], (vga::DacRegister{60, 36, 16}));
  EXPECT_EQ(encode::target_colours(3)[16], (vga::DacRegister{0, 0, 0}));
}

TEST_F(Check, AMatchingPictureHasNoFindings) {
  const encode::DacColours colours = encode::target_colours(3);
  surface.set_pixel(5, 7, 12);
  const encode::PictureCheck check = encode::check_picture(surface, colours, {320, 200}, target("MENU.DAT"));
  EXPECT_TRUE(check.size_fits);
  EXPECT_EQ(check.above_15, 0);
  EXPECT_TRUE(check.mismatches.empty());
  EXPECT_EQ(check.numbers_used(), 2);
  EXPECT_EQ(check.uses[12].count, 1);
  EXPECT_EQ(check.uses[12].first, (encode::PixelAt{5, 7}));
  EXPECT_TRUE(encode::picture_warnings(check, "CARD.GIF").empty());

  surface.set_pixel(319, 0, 16);
  const encode::PictureCheck one = encode::check_picture(surface, colours, {320, 200}, target("MENU.DAT"));
  EXPECT_EQ(one.first_above_15, (encode::PixelAt{319, 0}));
  EXPECT_EQ(encode::picture_warnings(one, "CARD.GIF"),
            std::vector<std::string>{
                "Warning: 1 pixel of 'CARD.GIF' uses a colour number above 15; only its low four bits are kept."});
}

TEST_F(Check, EachFindingIsCountedAndNamedOnce) {
  encode::DacColours colours = encode::target_colours(3);
  colours[3] = {63, 21, 21};  // the picture's own colour 3
  colours[9] = {1, 2, 3};     // a colour no pixel uses: no finding
  surface.set_pixel(10, 4, 3);
  surface.set_pixel(11, 4, 3);
  surface.set_pixel(2, 1, 200);
  surface.set_pixel(300, 199, 17);
  const encode::PictureCheck check = encode::check_picture(surface, colours, {640, 480}, target("MENU.DAT"));
  EXPECT_FALSE(check.size_fits);
  EXPECT_EQ(check.above_15, 2);
  EXPECT_EQ(check.first_above_15, (encode::PixelAt{2, 1}));
  EXPECT_EQ(check.first_above_15_number, 200);
  ASSERT_EQ(check.mismatches.size(), 1u);
  EXPECT_EQ(check.mismatches[0].number, 3);
  EXPECT_EQ(check.mismatches[0].first, (encode::PixelAt{10, 4}));
  EXPECT_EQ(encode::picture_warnings(check, "CARD.GIF"),
            (std::vector<std::string>{
                "Warning: colour 3 of 'CARD.GIF' is #FF5555, the target's colour 3 is #008251.",
                "Warning: 2 pixels of 'CARD.GIF' use colour numbers above 15; only their low four bits are kept.",
                "Warning: 'CARD.GIF' is 640 x 480, the target's size is 320 x 200.",
            }));
}

TEST_F(Check, SeveralDifferingColoursMakeOneLineNamingTheFirst) {
  encode::DacColours colours{};  // all black: 1, 2 and 7 differ, 0 does not
  surface.set_pixel(0, 0, 7);
  surface.set_pixel(1, 0, 2);
  surface.set_pixel(2, 0, 1);
  const encode::PictureCheck check = encode::check_picture(surface, colours, {320, 200}, target("BACK.DAT"));
  ASSERT_EQ(check.mismatches.size(), 3u);
  EXPECT_EQ(check.mismatches[0].first, (encode::PixelAt{2, 0}));
  EXPECT_EQ(encode::picture_warnings(check, "a.gif"),
            std::vector<std::string>{
                "Warning: colour 1 of 'a.gif' is #000000, the target's colour 1 is #000020; 2 other colours differ."});
}

TEST_F(Check, FixedDatLooksOnlyAtItsBandsAndTakesBothLayouts) {
  const encode::DacColours colours = encode::target_colours(3);
  surface.set_pixel(0, 16, 200);   // between the bands: not in the file
  surface.set_pixel(0, 40, 200);   // below them
  surface.set_pixel(4, 18, 99);    // strip pixel (324, 1)
  const encode::Target& fixed = target("FIXED.DAT");
  const encode::PictureCheck layout = encode::check_picture(surface, colours, {320, 200}, fixed);
  EXPECT_TRUE(layout.size_fits);
  EXPECT_EQ(layout.above_15, 1);
  EXPECT_EQ(layout.first_above_15, (encode::PixelAt{4, 18}));
  const encode::PictureCheck strip = encode::check_picture(surface, colours, {640, 16}, fixed, true);
  EXPECT_TRUE(strip.size_fits);
  EXPECT_EQ(strip.first_above_15, (encode::PixelAt{324, 1}));
  const encode::PictureCheck wrong = encode::check_picture(surface, colours, {640, 17}, fixed);
  EXPECT_FALSE(wrong.size_fits);
  EXPECT_EQ(wrong.target_size, (encode::PictureSize{320, 200}));
}

}  // namespace
