// SPDX-License-Identifier: MIT
// The stream up to the image data: signature, logical screen, global colour
// table, extensions, image descriptor, and the palette programmed from it.
#include <gtest/gtest.h>

#include "decode_rig.h"

namespace gif_test {
namespace {

// One row of 3 pixels in 4 colours.
//   codes (3 bits): clear 4 | 3 | 1 | 2 | end 5
GifFile three_pixels() {
  // Colours 3, 1 and 2 are all non-zero, so a drawn row cannot be mistaken for a blank one.
  GifFile gif;
  gif.width = 3;
  gif.data = sub_blocks(pack({{4, 3}, {3, 3}, {1, 3}, {2, 3}, {5, 3}}));
  return gif;
}

TEST(GifStream, BothVersionsAndAnyVersionBytesDecodeAlike) {
  for (const char* signature : {"GIF87a", "GIF89a", "GIF???"}) {
    SCOPED_TRACE(signature);
    DecodeRig rig;
    GifFile gif = three_pixels();
    gif.signature = signature;
    EXPECT_EQ(rig.decode(gif), 0);
    EXPECT_EQ(rig.linear_row(0, 0, 3), (Bytes{3, 1, 2}));
  }
}

TEST(GifStream, ExtensionsBeforeTheImageAreSkipped) {
  GifFile gif = three_pixels();
  // An extension is 0x21, a label, then sub-blocks led by their length and closed by a zero
  // length. Skipping has to go by the lengths, as the zeros inside the blocks are ordinary data.
  gif.before_image = {
      0x21, 0xF9, 4,  0x01, 0,   0,   3,   0,                           // graphic control: colour 3 transparent
      0x21, 0xFE, 5,  'h',  'e', 'l', 'l', 'o', 3,   'a', 'b', 'c', 0,  // comment, two sub-blocks
      0x21, 0xFF, 11, 'N',  'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0,   0,   0,  // application
      0x21, 0x01, 12, 0,    0,   0,   0,   8,   0,   8,   0,   8,   8,   1,   0, 2, 'h', 'i', 0,  // plain text
      0x21, 0x99, 0,  // unknown label, no sub-blocks
  };
  DecodeRig rig;
  EXPECT_EQ(rig.decode(gif), 0);
  // The transparent colour is drawn like any other.
  EXPECT_EQ(rig.linear_row(0, 0, 3), (Bytes{3, 1, 2}));
}

TEST(GifStream, ImagesThatCannotBeShownAreUnsupported) {
  struct Case {
    const char* what;
    GifFile gif;
  };
  std::vector<Case> cases;
  cases.push_back({"local colour table", three_pixels()});
  cases.back().gif.image_flags = 0x80;
  cases.back().gif.local_table = Bytes(12, 0);
  cases.push_back({"stray byte where a block begins", three_pixels()});
  cases.back().gif.before_image = {0x00};
  cases.push_back({"trailer before any image", three_pixels()});
  cases.back().gif.before_image = {0x3B};
  cases.push_back({"past column 1,535", three_pixels()});
  cases.back().gif.left = 1534;  // 1534 + 3 = 1537
  cases.push_back({"width 0", three_pixels()});
  cases.back().gif.width = 0;
  cases.push_back({"height 0", three_pixels()});
  cases.back().gif.height = 0;
  // Just below the range, just above it, and the largest byte. A size of 12 would start at 13-bit
  // codes, beyond the 12 bits GIF allows.
  for (unsigned size : {0u, 12u, 255u}) {
    cases.push_back({"minimum code size outside 1..11", three_pixels()});
    cases.back().gif.min_code_size = static_cast<uint8_t>(size);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeRig rig;
    EXPECT_EQ(rig.decode(c.gif), -1);
    EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_UNSUPPORTED);
    // The blank row shows that the file was refused before these pixels were drawn.
    EXPECT_EQ(rig.linear_row(0, 0, 3), (Bytes{0, 0, 0}));
  }
}

TEST(GifStream, AnImageMayEndAtTheRowBuffersLastColumn) {
  GifFile gif = three_pixels();
  gif.left = 1533;  // 1533 + 3 = 1536
  DecodeRig rig;
  // Rows, screen and window are widened past column 1,535, so that the three pixels are neither
  // clipped nor carried into a later row.
  rig.args.bytes_per_row = 2000;
  rig.args.screen_right = 2000;
  rig.args.clip_right = 2000;
  EXPECT_EQ(rig.decode(gif), 0);
  EXPECT_EQ(rig.linear_row(0, 1533, 3), (Bytes{3, 1, 2}));
}

TEST(GifStream, ColourCountIsCheckedAgainstTheModeBeforeAnythingIsWritten) {
  // The count comes from the size field, so it is checked even when no table follows.
  for (bool table : {true, false}) {
    SCOPED_TRACE(table ? "with table" : "without table");
    DecodeRig rig;
    rig.args.display_mode = 0;
    rig.args.bytes_per_row = 80;
    rig.args.screen_right = rig.args.clip_right = 639;
    uint8_t copy[768] = {};
    rig.args.palette_copy = copy;
    GifFile gif = three_pixels();
    gif.table_size_field = 4;  // 32 colours
    gif.global_table = table;
    EXPECT_EQ(rig.decode(gif), -1);
    EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_TOO_MANY_COLOURS);
    // The caller's count keeps its starting value and colour 1 of the copy is still zero, so the
    // refusal comes before either output is filled.
    EXPECT_EQ(rig.colour_count, 12345);
    EXPECT_EQ(copy[3], 0);
  }
}

TEST(GifStream, WithoutAGlobalTableThePaletteIsLeftAlone) {
  DecodeRig rig;
  // Register 5 lies within the 256 colours declared below, so programming the palette would
  // overwrite it.
  rig.vga().dac[5] = {1, 2, 3};
  uint8_t copy[768] = {};
  rig.args.palette_copy = copy;
  GifFile gif = three_pixels();
  gif.global_table = false;
  gif.table_size_field = 7;
  EXPECT_EQ(rig.decode(gif), 0);
  // A negative count tells the caller that there was no table; the size still comes from field 7,
  // 2^(7 + 1) = 256.
  EXPECT_EQ(rig.colour_count, -256);
  EXPECT_EQ(rig.vga().dac[5], (platform::vga::DacRegister{1, 2, 3}));
  EXPECT_EQ(copy[3], 0);
  EXPECT_EQ(rig.linear_row(0, 0, 3), (Bytes{3, 1, 2}));
}

TEST(GifStream, DacRegistersGetTheTableShiftedToSixBits) {
  DecodeRig rig;
  rig.vga().dac[4] = {9, 9, 9};
  uint8_t copy[768] = {};
  rig.args.palette_copy = copy;
  GifFile gif = three_pixels();
  // Components are shifted right by 2, dropping the remainder: 128 becomes 32, 252 becomes 63 and
  // 3 becomes 0.
  gif.table = {0, 0, 0, 255, 128, 3, 4, 8, 252, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(rig.decode(gif), 0);
  EXPECT_EQ(rig.colour_count, 4);
  EXPECT_EQ(rig.vga().dac[1], (platform::vga::DacRegister{63, 32, 0}));
  EXPECT_EQ(rig.vga().dac[2], (platform::vga::DacRegister{1, 2, 63}));
  EXPECT_EQ(rig.vga().dac[3], (platform::vga::DacRegister{63, 63, 63}));
  EXPECT_EQ(rig.vga().dac[4], (platform::vga::DacRegister{9, 9, 9}));  // past the count: untouched
  // The caller's copy holds the file's own 8-bit values.
  EXPECT_EQ(Bytes(copy, copy + 13), (Bytes{0, 0, 0, 255, 128, 3, 4, 8, 252, 0xFF, 0xFF, 0xFF, 0}));
}

TEST(GifStream, EgaRegistersGetTheTopTwoBitsOfEachComponent) {
  DecodeRig rig;
  rig.args.display_mode = 0;
  rig.args.palette_kind = 0;
  rig.args.bytes_per_row = 80;
  rig.args.screen_right = rig.args.clip_right = 639;
  // The file has four colours, 0 to 3, so register 4 must keep this marker.
  rig.vga().palette_register[4] = 7;
  GifFile gif = three_pixels();
  //            red 0x80 -> 0x04, green 0x40 -> 0x10, blue 0xC0 -> 0x09
  gif.table = {0, 0, 0, 0x80, 0x40, 0xC0, 0x40, 0x80, 0x3F, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(rig.decode(gif), 0);
  EXPECT_EQ(rig.vga().palette_register[0], 0x00);
  EXPECT_EQ(rig.vga().palette_register[1], 0x04 | 0x10 | 0x09);
  // The register keeps a component's high bit in 0x04, 0x02 or 0x01 (red, green, blue) and its low
  // bit in 0x20, 0x10 or 0x08. Red 0x40 gives 0x20, green 0x80 gives 0x02, and blue 0x3F has
  // neither top bit.
  EXPECT_EQ(rig.vga().palette_register[2], 0x20 | 0x02);
  EXPECT_EQ(rig.vga().palette_register[3], 0x3F);
  EXPECT_EQ(rig.vga().palette_register[4], 7);
}

TEST(GifStream, PaletteOffLeavesThePaletteButStillCopiesTheTable) {
  DecodeRig rig;
  rig.args.palette_off = 0x100;  // only the low 8 bits count: this is "on"
  GifFile gif = three_pixels();
  gif.table = {0, 0, 0, 200, 200, 200};
  ASSERT_EQ(rig.decode(gif), 0);
  EXPECT_EQ(rig.vga().dac[1], (platform::vga::DacRegister{50, 50, 50}));

  DecodeRig off;
  off.args.palette_off = 1;
  // Room for exactly four colours of three bytes, so the copy may not run past the declared count.
  uint8_t copy[12] = {};
  off.args.palette_copy = copy;
  ASSERT_EQ(off.decode(gif), 0);
  EXPECT_EQ(off.vga().dac[1], (platform::vga::DacRegister{0, 0, 0}));
  EXPECT_EQ(copy[3], 200);
}

TEST(GifStream, OnlyTheFirstImageIsShown) {
  GifFile gif = three_pixels();
  GifFile second = three_pixels();
  // Three pixels of colour 0 would blank the row if this image were drawn over the first.
  second.data = sub_blocks(pack({{4, 3}, {0, 3}, {0, 3}, {0, 3}, {5, 3}}));
  Bytes rest = second.make();
  // The second image descriptor and its data, then the trailer.
  const std::size_t descriptor = rest.size() - 1 - second.data.size() - 1 - 10;
  gif.after_data.assign(rest.begin() + static_cast<std::ptrdiff_t>(descriptor), rest.end());
  DecodeRig rig;
  EXPECT_EQ(rig.decode(gif), 0);
  EXPECT_EQ(rig.linear_row(0, 0, 3), (Bytes{3, 1, 2}));
}

}  // namespace
}  // namespace gif_test
