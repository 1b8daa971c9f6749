// SPDX-License-Identifier: MIT
// The checks qdat refuses pictures by and pixbake and tarvo warn with.
#include <gtest/gtest.h>

#include <random>

#include "encode/colour_text.h"
#include "encode/number_counts.h"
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
  EXPECT_EQ(encode::target_colours(3)[12], (platform::vga::DacRegister{60, 36, 16}));
  EXPECT_EQ(encode::target_colours(3)[16], (platform::vga::DacRegister{0, 0, 0}));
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
  surface.set_pixel(0, 16, 200);  // between the bands: not in the file
  surface.set_pixel(0, 40, 200);  // below them
  surface.set_pixel(4, 18, 99);   // strip pixel (324, 1)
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

// The check done the plain way: every pixel the writer reads, one at a time,
// in its order (FIXED.DAT: each strip row is the first band's row, then the
// second band's).
encode::PictureCheck plain_check(const screen::ScreenSurface& surface, bool strip, bool strip_picture) {
  encode::PictureCheck check;
  long order = 0;
  long first_above = -1;
  const auto read_row = [&](int screen_y, encode::PixelAt origin) {
    for (int x = 0; x < 320; ++x, ++order) {
      const int n = surface.read_pixel(x, screen_y);
      encode::NumberUse& use = check.uses[static_cast<std::size_t>(n)];
      if (use.count++ == 0) use.first = {origin.x + x, origin.y};
      if (n > 15) {
        ++check.above_15;
        if (first_above < 0) {
          first_above = order;
          check.first_above_15 = use.first;
          check.first_above_15_number = n;
        }
      }
    }
  };
  if (!strip) {
    for (int y = 0; y < 200; ++y) read_row(y, {0, y});
    return check;
  }
  for (int r = 0; r < 16; ++r) {
    read_row(r, {0, r});
    read_row(r + 17, strip_picture ? encode::PixelAt{320, r} : encode::PixelAt{0, r + 17});
  }
  return check;
}

// The row counts along every path this machine has, on rows of every kind a
// block of 8, 16 or 32 can meet: one colour, one pixel of another at each
// place, runs of every length, and noise over all 256 numbers.
TEST(NumberCounts, EveryPathGivesThePlainCountOfEachNumber) {
  std::mt19937 random(7);
  std::vector<std::array<uint8_t, 320>> rows;
  std::array<uint8_t, 320> row{};
  row.fill(9);
  rows.push_back(row);
  for (std::size_t place = 0; place < 64; ++place) {
    row.fill(200);
    row[place] = 3;
    row[319 - place] = 17;
    rows.push_back(row);
  }
  for (int round = 0; round < 200; ++round) {
    const unsigned longest = round % 4 == 0 ? 1 : 1u << (round % 7);
    uint8_t colour = 0;
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (x % longest == 0 || random() % 5 == 0) colour = static_cast<uint8_t>(round % 2 ? random() : random() % 16);
      row[x] = colour;
    }
    rows.push_back(row);
  }
  for (const encode::VectorPath path : encode::available_vector_paths()) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      encode::NumberCounts plain{};
      for (const uint8_t number : rows[r]) ++plain[number];
      encode::NumberCounts counts{};
      counts[200] = 5;  // counts add to what is there
      plain[200] += 5;
      encode::count_numbers(rows[r], counts, path);
      ASSERT_EQ(counts, plain) << "path " << encode::vector_path_name(path) << " row " << r;
    }
  }
  EXPECT_TRUE(encode::vector_path_available(encode::VectorPath::words));
}

TEST_F(Check, CountsAndFirstPixelsAreThoseOfThePlainReadingOnAnyPicture) {
  std::mt19937 random(20260101);
  const auto uniform = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Each kind of picture: noise over all 256 numbers, game-like areas of one
  // colour (runs that start and end at every place within a 16-pixel block),
  // areas with a few stray pixels above 15 late in the reading order, one
  // colour with another at the last pixel each layout reads, and rows that
  // repeat the row above for a while (as walls and floors do), taken from a
  // few patterns of mixed and one-colour stretches.
  const auto draw = [&](int kind) {
    surface.set_graphics_mode();
    if (kind == 4) {
      std::vector<std::vector<int>> patterns(5, std::vector<int>(320));
      for (std::size_t p = 0; p < patterns.size(); ++p) {
        int colour = uniform(16);
        for (int x = 0; x < 320; ++x) {
          const bool change = p == 0 ? x % 48 == 0 : uniform(p == 1 ? 3 : 25) == 0;
          if (change) colour = uniform(p == 4 ? 256 : 16);
          patterns[p][static_cast<std::size_t>(x)] = colour;
        }
      }
      std::size_t pattern = 0;
      for (int y = 0; y < 200; ++y) {
        if (uniform(4) == 0) pattern = static_cast<std::size_t>(uniform(5));
        for (int x = 0; x < 320; ++x) surface.set_pixel(x, y, patterns[pattern][static_cast<std::size_t>(x)]);
      }
      return;
    }
    if (kind == 3) {
      for (int y = 0; y < 200; ++y) surface.draw_line(0, 319, y, 5);
      surface.set_pixel(319, 199, 6);
      surface.set_pixel(319, 32, 255);
      return;
    }
    for (int y = 0; y < 200; ++y) {
      int x = 0;
      while (x < 320) {
        const int length = kind == 0 ? 1 : 1 + uniform(kind == 1 ? 40 : 200);
        const int colour = kind == 0 ? uniform(256) : uniform(16);
        surface.draw_line(x, x + length - 1, y, colour);
        x += length;
      }
    }
    if (kind == 2) {
      for (int i = 0; i < 3; ++i) surface.set_pixel(uniform(320), 150 + uniform(50), 16 + uniform(240));
    }
  };
  const encode::DacColours colours = encode::target_colours(3);
  for (int round = 0; round < 20; ++round) {
    draw(round % 5);
    for (const auto& [name, strip_picture] :
         {std::pair{"MENU.DAT", false}, {"FIXED.DAT", false}, {"FIXED.DAT", true}}) {
      const bool strip = std::string_view(name) == "FIXED.DAT";
      const encode::PictureCheck plain = plain_check(surface, strip, strip_picture);
      // As the programs check it, then along each path this machine has.
      std::vector<std::pair<std::string, encode::PictureCheck>> checks{
          {"chosen", encode::check_picture(surface, colours, {320, 200}, target(name), strip_picture)}};
      for (const encode::VectorPath path : encode::available_vector_paths()) {
        checks.emplace_back(encode::vector_path_name(path),
                            encode::check_picture(surface, colours, {320, 200}, target(name), strip_picture, path));
      }
      for (const auto& [path, check] : checks) {
        SCOPED_TRACE("path " + path);
        for (std::size_t n = 0; n < 256; ++n) {
          ASSERT_EQ(check.uses[n].count, plain.uses[n].count) << "round " << round << " " << name << " number " << n;
          if (plain.uses[n].count > 0) {
            ASSERT_EQ(check.uses[n].first, plain.uses[n].first) << "round " << round << " " << name << " number " << n;
          }
        }
        EXPECT_EQ(check.above_15, plain.above_15) << round << " " << name;
        EXPECT_EQ(check.first_above_15, plain.first_above_15) << round << " " << name;
        EXPECT_EQ(check.first_above_15_number, plain.first_above_15_number) << round << " " << name;
      }
    }
  }
}

// The block test of the first-pixel search, on every path: a picture of one
// colour but for one pixel at each place of two 16-pixel blocks, the blocks
// before it one colour, the block it is in not, and a last pixel above 15
// that only a search going on past that block finds.
TEST_F(Check, EveryPathFindsAPixelAtEachPlaceOfABlock) {
  const encode::DacColours colours = encode::target_colours(3);
  for (int place = 0; place < 32; ++place) {
    for (int y = 0; y < 200; ++y) surface.draw_line(0, 319, y, 5);
    surface.set_pixel(16 + place, 3, 9);
    surface.set_pixel(319, 199, 200);
    for (const encode::VectorPath path : encode::available_vector_paths()) {
      const encode::PictureCheck check =
          encode::check_picture(surface, colours, {320, 200}, target("MENU.DAT"), false, path);
      EXPECT_EQ(check.uses[9].first, (encode::PixelAt{16 + place, 3}))
          << "path " << encode::vector_path_name(path) << " place " << place;
      EXPECT_EQ(check.uses[5].first, (encode::PixelAt{0, 0})) << encode::vector_path_name(path);
      EXPECT_EQ(check.first_above_15, (encode::PixelAt{319, 199})) << encode::vector_path_name(path);
      EXPECT_EQ(check.uses[9].count, 1);
    }
  }
}

}  // namespace
