// SPDX-License-Identifier: MIT
// The readers of the .DAT layouts against the writers: whatever a writer
// makes of a screen, the reader gives back as colour numbers 0..15.
#include <gtest/gtest.h>

#include "encode/read_planar_rows.h"
#include "encode/reference/append_moving_strip.h"
#include "encode/targets.h"
#include "encode/write_screen_dat.h"
#include "encode/write_strip_dat.h"
#include "encode_fixture.h"

namespace {

using encode_test::Bytes;
using encode_test::Pixels;

using Readers = encode_test::WriterTest;

// Each argument is one plane, and bit p of a colour comes from plane p, with the leftmost pixel in
// the top bit. Colour 5 is 0101 in binary, so the fifth pixel has its bit set in 170 and 30 but
// not in 102 or 1.
TEST(PlanarLayout, UnpackIsTheReverseOfTheKnownBytes) {
  // Colours 1..8 in a row pack into 170, 102, 30, 1 (planes 0..3).
  const std::array<uint8_t, 8> colours = encode::unpack_group(170, 102, 30, 1);
  EXPECT_EQ(colours, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(encode::unpack_group(0xFF, 0xFF, 0xFF, 0xFF), (std::array<uint8_t, 8>{15, 15, 15, 15, 15, 15, 15, 15}));
  // The lowest bit belongs to the rightmost of the eight pixels, and plane 3 is worth 8.
  EXPECT_EQ(encode::unpack_group(0, 0, 0, 1), (std::array<uint8_t, 8>{0, 0, 0, 0, 0, 0, 0, 8}));
  EXPECT_EQ(encode::strip_point_on_screen(319, 15), (encode::ScreenPoint{319, 15}));
  // The right half of a strip row comes from the second band, 17 rows further down: x 320 becomes
  // x 0, row 0 becomes row 17. Screen row 16 belongs to neither band.
  EXPECT_EQ(encode::strip_point_on_screen(320, 0), (encode::ScreenPoint{0, 17}));
  EXPECT_EQ(encode::strip_point_on_screen(639, 15), (encode::ScreenPoint{319, 32}));
}

TEST_F(Readers, FullScreenAndMovingBlocksReadBackAsTheLowFourBits) {
  const Pixels pixels = encode_test::busy_picture();
  Pixels low{};
  for (std::size_t i = 0; i < pixels.size(); ++i) low[i] = pixels[i] & 15;

  paint(pixels);
  ASSERT_TRUE(encode::write_screen_dat(surface, machine->dos, dos_path("MENU.DAT"), 2).ok());
  const Bytes menu = encode_test::read_file(folder / "MENU.DAT");
  const std::vector<uint8_t> read = encode::read_planar_rows(encode::screen_planar_layout, menu);
  EXPECT_TRUE(std::equal(read.begin(), read.end(), low.begin(), low.end()));
  // The full-screen layout covers the whole picture, so placing its rows on a screen changes
  // nothing.
  EXPECT_EQ(encode::screen_of_planar_rows(encode::screen_planar_layout, menu), read);

  // Three blocks of MOVING.DAT, each read on its own.
  for (int block = 0; block < 3; ++block) {
    Pixels shifted{};
    // The cast may wrap, but 256 is a multiple of 16, so the low four bits survive: 255 + 1 is
    // stored as 0, and 256 & 15 is 0 as well.
    for (std::size_t i = 0; i < pixels.size(); ++i) shifted[i] = static_cast<uint8_t>(pixels[i] + block);
    paint(shifted);
    // Each call appends to the same file, so the order of the passes is the order of the blocks
    // read below.
    ASSERT_TRUE(encode::reference::write_moving_strip(surface, machine->dos, dos_path("MOVING.DAT"), 5).ok());
  }
  const Bytes moving = encode_test::read_file(folder / "MOVING.DAT");
  ASSERT_EQ(moving.size(), encode::moving_file_bytes);
  for (int block = 0; block < 3; ++block) {
    // Block 2, for example, starts at byte 64000; the span keeps the reader from seeing its
    // neighbours.
    const std::vector<uint8_t> got = encode::read_planar_rows(
        encode::screen_planar_layout,
        std::span<const uint8_t>(moving).subspan(static_cast<std::size_t>(block) * encode::full_screen_file_bytes,
                                                 encode::full_screen_file_bytes));
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], (pixels[i] + block) & 15) << block << " " << i;
  }
}

TEST_F(Readers, FixedDatReadsBackAsTheStripAndAsItsTwoBands) {
  const Pixels pixels = encode_test::busy_picture();
  paint(pixels);
  ASSERT_TRUE(encode::write_strip_dat(surface, machine->dos, dos_path("FIXED.DAT")).ok());
  const Bytes fixed = encode_test::read_file(folder / "FIXED.DAT");
  ASSERT_EQ(fixed.size(), encode::strip_file_bytes);

  const std::vector<uint8_t> strip = encode::read_planar_rows(encode::strip_planar_layout, fixed);
  // One byte per pixel here: 10240 pixels at four bits each are the 5120 bytes of the file.
  ASSERT_EQ(strip.size(), 640u * 16u);
  for (int r = 0; r < 16; ++r)
    for (int x = 0; x < 640; ++x) {
      const int y = x < 320 ? r : r + 17;
      ASSERT_EQ(strip[static_cast<std::size_t>(640 * r + x)], encode_test::pixel(pixels, x % 320, y) & 15)
          << x << "," << r;
    }

  const std::vector<uint8_t> bands = encode::screen_of_planar_rows(encode::strip_planar_layout, fixed);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // The file holds nothing for row 16 or for rows 33 to 199, so the rebuilt screen must have
      // colour 0 there.
      const bool in_band = y < 16 || (y >= 17 && y < 33);
      ASSERT_EQ(bands[static_cast<std::size_t>(320 * y + x)], in_band ? encode_test::pixel(pixels, x, y) & 15 : 0)
          << x << "," << y;
    }
}

TEST(Targets, NamesAreMatchedInUpperCaseWithoutTheirFolders) {
  EXPECT_EQ(encode::target_of_file_name("menu.dat")->name, "MENU.DAT");
  EXPECT_EQ(encode::target_of_file_name("out/Fixed.Dat")->layout, encode::TargetLayout::strip);
  // A backslash separates folders just as a slash does.
  EXPECT_EQ(encode::target_of_file_name("a\\b\\CONTROLS.DAT")->palette_number, 4);
  EXPECT_FALSE(encode::target_of_file_name("MENU.GIF"));
  // Nothing is left after the last separator, so there is no name to match.
  EXPECT_FALSE(encode::target_of_file_name("MENU.DAT/"));
  EXPECT_FALSE(encode::find_target("menu.dat"));  // find_target takes the upper-case name only
}

}  // namespace
