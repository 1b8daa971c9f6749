// SPDX-License-Identifier: MIT
// The LZW decode loop: the code rules, width steps, full tables, the
// choices made for malformed data, and round trips through a plain encoder.
#include <gtest/gtest.h>

#include "decode_rig.h"
#include "screen_reference.h"

namespace gif_test {
namespace {

// A picture of `width` pixels per row in 4 colours (minimum code size 2:
// clear 4, end 5, first free code 6, codes start 3 bits wide).
GifFile four_colours(uint16_t width, uint16_t height, const std::vector<Code>& codes) {
  GifFile gif;
  gif.width = width;
  gif.height = height;
  gif.data = sub_blocks(pack(codes));
  return gif;
}

struct CodeCase {
  const char* what;
  uint16_t width;
  std::vector<Code> codes;
  int16_t result;
  int16_t error;
  Bytes row0;  // first screen row, `width` bytes
};

void run(const CodeCase& c) {
  SCOPED_TRACE(c.what);
  DecodeRig rig;
  EXPECT_EQ(rig.decode(four_colours(c.width, 1, c.codes)), c.result);
  EXPECT_EQ(decoder::gif_last_error(), c.error);
  EXPECT_EQ(rig.linear_row(0, 0, c.width), c.row0);
}

TEST(GifLzw, CodeRules) {
  const CodeCase cases[] = {
      // clear 4 | 1 | 6 = next free: "1" + its first pixel | end 5
      {"code equal to the next free code", 3, {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, 0, decoder::GIF_OK, {1, 1, 1}},
      // clear | 1 | 2 | 6 = "1 2" (3 bits; the table reaches 8 entries) | 7 = "2 1" | end (4 bits)
      {"table codes", 6, {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {7, 4}, {5, 4}}, 0, decoder::GIF_OK, {1, 2, 1, 2, 2, 1}},
      // clear | 1 | 7: one above the next free code 6
      {"code above the next free code", 2, {{4, 3}, {1, 3}, {7, 3}, {5, 3}}, -1, decoder::GIF_BAD_CODE, {0, 0}},
      // clear | 1 | 2 | end: the row is one pixel short
      {"end code in the middle of a row", 3, {{4, 3}, {1, 3}, {2, 3}, {5, 3}}, 0, decoder::GIF_OK, {0, 0, 0}},
      // clear | clear | 3 | 2 | end
      {"clear code after a clear code", 2, {{4, 3}, {4, 3}, {3, 3}, {2, 3}, {5, 3}}, 0, decoder::GIF_OK, {3, 2}},
      // clear | end
      {"end code after a clear code", 1, {{4, 3}, {5, 3}}, 0, decoder::GIF_OK, {0}},
      // clear | 6: a table code while the table is empty
      {"table code after a clear code", 2, {{4, 3}, {6, 3}, {1, 3}, {5, 3}}, -1, decoder::GIF_BAD_CODE, {0, 0}},
      // 1 | 2 | 6 | end, no clear first: read as if a clear came first, so
      // 6 = "1 2" (not "0 1", as a table entry after the first code would make it)
      {"data without a leading clear code", 4, {{1, 3}, {2, 3}, {6, 3}, {5, 4}}, 0, decoder::GIF_OK, {1, 2, 1, 2}},
      // 6 | ...: no clear first, and a table code while the table is empty
      {"table code first without a clear code", 2, {{6, 3}, {5, 3}}, -1, decoder::GIF_BAD_CODE, {0, 0}},
      // clear | 1 | 6 = "1 1" | 7 = "1 1 1" (next free twice) | 2 (4 bits) | end
      {"next free code twice in a row",
       7,
       {{4, 3}, {1, 3}, {6, 3}, {7, 3}, {2, 4}, {5, 4}},
       0,
       decoder::GIF_OK,
       {1, 1, 1, 1, 1, 1, 2}},
      // clear | 1 | 2 (6 = "1 2") | clear | 2 | 6 = "2 2", not the old "1 2" | 3 | 3 (4 bits) | 3 | end
      {"next free code after a clear code",
       8,
       {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {2, 3}, {6, 3}, {3, 3}, {3, 4}, {3, 4}, {5, 4}},
       0,
       decoder::GIF_OK,
       {1, 2, 2, 2, 2, 3, 3, 3}},
      // clear | 1 | 2 | 3 (7 = "2 3") | clear (4 bits) | 1 | 7: gone with the clear, one above next free
      {"code of the table before a clear code",
       8,
       {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {1, 3}, {7, 3}, {5, 3}},
       -1,
       decoder::GIF_BAD_CODE,
       Bytes(8, 0)},
  };
  for (const CodeCase& c : cases) run(c);
}

// Minimum code size 1 (two colours): clear 2, end 3, first free code 4. The
// first free code already is the threshold 2^2, so the width grows to 3 bits
// right after the first code, and to 4 once code 7 is added.
//
//   code   clear | 1  | 0   | 4 = "1 0" | 5 = "0 1" | 6 = "1 0 0" | 7 = "0 1 1" | 8 = "1 0 0 0" | end
//   width  2     | 2  | 3   | 3         | 3         | 3           | 4           | 4             | 4
//   adds   -     | -  | 4   | 5         | 6         | 7 (next 8)  | 8           | 9             |
//
//   the bytes, each written high bit first, split into codes (first code lowest):
//   0x06 = 0 | 000 | 01 | 10   low bit of 4 | 0 | 1 | clear
//   0xD6 = 110 | 101 | 10      6 | 5 | high bits of 4 (100)
//   0x87 = 1000 | 0111         8 | 7
//   0x03 = 0000 | 0011         padding | end
TEST(GifLzw, MinimumCodeSizeOneGrowsTheWidthAfterTheFirstCode) {
  const std::vector<Code> codes = {{2, 2}, {1, 2}, {0, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {3, 4}};
  ASSERT_EQ(pack(codes), (Bytes{0x06, 0xD6, 0x87, 0x03}));
  GifFile gif;
  gif.width = 16;
  gif.table_size_field = 0;
  gif.min_code_size = 1;
  gif.data = sub_blocks(pack(codes));
  DecodeRig rig;
  ASSERT_EQ(rig.decode(gif), 0) << decoder::gif_describe_error(decoder::gif_last_error());
  //  1 | 0 | 1 0 | 0 1 | 1 0 0 | 0 1 1 | 1 0 0 0
  EXPECT_EQ(rig.linear_row(0, 0, 16), (Bytes{1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0}));
}

TEST(GifLzw, BadCodeKeepsTheRowsAlreadyDrawn) {
  // Minimum code size 3: clear 8, end 9, first free 10, 4-bit codes.
  //   clear 8 | 5 | 12 (two above the next free code 10)
  GifFile gif;
  gif.width = 1;
  gif.height = 3;
  gif.table_size_field = 2;
  gif.min_code_size = 3;
  gif.data = sub_blocks(pack({{8, 4}, {5, 4}, {12, 4}, {9, 4}}));
  DecodeRig rig;
  EXPECT_EQ(rig.decode(gif), -1);
  EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_BAD_CODE);
  EXPECT_EQ(rig.vga().linear[0], 5);
  EXPECT_EQ(rig.vga().dac[1].red, gif.make()[13 + 3] >> 2);  // the palette was programmed
}

TEST(GifLzw, ClearCodeRestoresTheStartingWidth) {
  // clear | 1 | 2 | 6 (3 bits; next free reaches 8) | 7 = "2 1" | 8 = "1 2 2" |
  // clear (4 bits) | 3 | end (3 bits again)
  const std::vector<Code> codes = {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {7, 4}, {8, 4}, {4, 4}, {3, 3}, {5, 3}};
  DecodeRig rig;
  //  1 | 2 | 1 2 | 2 1 | 1 2 2 | 3
  EXPECT_EQ(rig.decode(four_colours(10, 1, codes)), 0);
  EXPECT_EQ(rig.linear_row(0, 0, 10), (Bytes{1, 2, 1, 2, 2, 1, 1, 2, 2, 3}));
}

TEST(GifLzw, WidthsStepAtTheThresholdsAndAFullTableKeepsWorking) {
  // Minimum code size 8: clear 256, end 257, first free 258. Only roots at
  // first, so each code adds one entry: codes 1..255 after the clear are 9
  // bits wide, the width is 10 once code 511 exists, 11 at 1,023, 12 once
  // 2,047 exists; after 3,839 codes the table is full. Then, without a clear
  // code, 12-bit codes of existing entries: 258 = "0 1", 4095 = pixels 3837, 3838.
  WidthTracker widths(8);
  std::vector<Code> codes = {{256, widths.width()}};
  Bytes pixels;
  std::vector<unsigned> widths_seen;
  auto send = [&](uint32_t code, const Bytes& string) {
    codes.push_back({code, widths.width()});
    widths_seen.push_back(widths.width());
    widths.took_code();
    pixels.insert(pixels.end(), string.begin(), string.end());
  };
  for (uint32_t i = 0; i < 3839; ++i) send(i % 256, {static_cast<uint8_t>(i % 256)});
  ASSERT_EQ(widths.next_free(), 4096u);
  EXPECT_EQ(widths_seen[254], 9u);   // the 255th code
  EXPECT_EQ(widths_seen[255], 10u);  // the 256th
  EXPECT_EQ(widths_seen[766], 10u);
  EXPECT_EQ(widths_seen[767], 11u);
  EXPECT_EQ(widths_seen[1790], 11u);
  EXPECT_EQ(widths_seen[1791], 12u);
  for (int i = 0; i < 40; ++i) send(258, {0, 1});
  for (int i = 0; i < 10; ++i) send(4095, {static_cast<uint8_t>(3837 % 256), static_cast<uint8_t>(3838 % 256)});
  while (pixels.size() % 1000 != 0) send(7, {7});
  codes.push_back({257, widths.width()});

  GifFile gif;
  gif.width = 1000;
  gif.height = static_cast<uint16_t>(pixels.size() / 1000);
  gif.table_size_field = 7;
  gif.min_code_size = 8;
  gif.data = sub_blocks(pack(codes));
  DecodeRig rig;
  rig.args.bytes_per_row = 1000;
  rig.args.screen_right = rig.args.clip_right = 999;
  ASSERT_EQ(rig.decode(gif), 0) << decoder::gif_describe_error(decoder::gif_last_error());
  EXPECT_EQ(Bytes(rig.vga().linear.begin(), rig.vga().linear.begin() + static_cast<std::ptrdiff_t>(pixels.size())),
            pixels);
}

TEST(GifLzw, TheLongestStringFitsTheStack) {
  // clear | 1 | 6 | 7 | ... | 4095: each code equals the next free code, so
  // each string is one pixel longer; 4095 stands for 4,091 pixels. Then 4095
  // again from the full table, and the end code in the middle of a row.
  WidthTracker widths(2);
  std::vector<Code> codes = {{4, widths.width()}};
  std::size_t total = 0;
  auto send = [&](uint32_t code, std::size_t length) {
    codes.push_back({code, widths.width()});
    widths.took_code();
    total += length;
  };
  send(1, 1);
  for (uint32_t code = 6; code < 4096; ++code) send(code, code - 4);
  send(4095, 4091);
  codes.push_back({5, widths.width()});
  const auto rows = static_cast<int>(total / 1536);
  ASSERT_NE(total % 1536, 0u);

  GifFile gif;
  gif.width = 1536;
  gif.height = static_cast<uint16_t>(rows + 1);
  gif.data = sub_blocks(pack(codes));
  DecodeRig rig;
  rig.args.origin_y = static_cast<int16_t>(-(rows - 1));  // the last whole row lands on screen row 0
  ASSERT_EQ(rig.decode(gif), 0) << decoder::gif_describe_error(decoder::gif_last_error());
  EXPECT_EQ(rig.linear_row(0, 0, 321), Bytes(321, 1));
  EXPECT_EQ(rig.linear_row(1, 1, 319), Bytes(319, 0));  // the unfinished row stays undrawn
}

TEST(GifLzw, LongStringsAroundTheLengthLimit) {
  // Bands of 30 solid rows, 1,536 wide, in colours 0, 1, 0, 1: within a band
  // each code is one pixel longer than the last (up to about 300), and the
  // later bands send the earlier bands' codes again, so strings just below,
  // at and above 255 pixels are sent as ordinary table codes, inside rows and
  // across row ends.
  constexpr uint16_t width = 1536;
  constexpr uint16_t band = 30;
  Bytes pixels;
  for (uint8_t colour : {0, 1, 0, 1}) pixels.insert(pixels.end(), std::size_t{width} * band, colour);
  const auto height = static_cast<uint16_t>(4 * band);
  GifFile gif = image_of(pixels, width, height, 2);
  gif.data = sub_blocks(lzw_encode(pixels, 2, false));
  DecodeRig rig;
  rig.args.bytes_per_row = width;
  rig.args.screen_right = rig.args.clip_right = width - 1;
  rig.args.screen_bottom = rig.args.clip_bottom = 41;   // the last whole row in the 64 KiB window
  rig.args.origin_y = static_cast<int16_t>(-2 * band);  // the third band's first row on screen row 0
  ASSERT_EQ(rig.decode(gif), 0) << decoder::gif_describe_error(decoder::gif_last_error());
  // Rows 0..29 of the screen hold the third band (colour 0), rows 30 on the fourth (1).
  for (int row : {0, 14, 29, 30, 41}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(rig.linear_row(row, 0, width), Bytes(width, row < band ? 0 : 1));
  }
}

// Noise with runs, so strings of every length occur.
Bytes test_pattern(std::size_t size, unsigned colours, uint32_t seed) {
  Bytes pixels(size);
  uint32_t state = seed;
  uint8_t colour = 0;
  for (uint8_t& p : pixels) {
    state = state * 1664525u + 1013904223u;
    if ((state >> 28) < 5) colour = static_cast<uint8_t>((state >> 8) % colours);
    p = colour;
  }
  return pixels;
}

TEST(GifLzw, RoundTripsForEveryCodeSize) {
  struct Case {
    unsigned min_code_size;
    uint16_t width, height, left, top;
    bool clear_when_full;
  } cases[] = {
      {2, 320, 200, 0, 0, true},   {3, 97, 61, 5, 7, true},     {4, 331, 211, 0, 0, false}, {5, 200, 150, 10, 3, true},
      {6, 1, 300, 319, 0, true},   {7, 640, 100, 0, 0, false},  {8, 320, 200, 0, 0, true},  {8, 1536, 40, 0, 0, true},
      {9, 64, 64, 100, 100, true}, {11, 300, 190, 0, 0, false}, {1, 320, 200, 0, 0, true},  {1, 333, 77, 3, 2, false},
      {4, 1029, 30, 507, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code size " << c.min_code_size << ", " << c.width << " x " << c.height);
    const Bytes pixels =
        test_pattern(std::size_t{c.width} * c.height, 1u << std::min(c.min_code_size, 8u), c.min_code_size);
    GifFile gif = image_of(pixels, c.width, c.height, c.min_code_size);
    gif.data = sub_blocks(lzw_encode(pixels, c.min_code_size, c.clear_when_full));
    gif.left = c.left;
    gif.top = c.top;
    DecodeRig rig;
    ASSERT_EQ(rig.decode(gif), 0) << decoder::gif_describe_error(decoder::gif_last_error());
    Window expected{};
    place_on_screen(expected, pixels, c.width, c.height, c.left, c.top);
    EXPECT_EQ(rig.vga().linear, expected);
  }
}

// The other ways encoders start and fill the table: no clear code first (the
// decoder starts as after one), and the clear code right after the code that
// fills the encoder's table, while the decoder's still has one free entry.
TEST(GifLzw, RoundTripsWithoutAFirstClearAndWithTheClearRightAfterTheTableFills) {
  struct Case {
    unsigned min_code_size;
    uint16_t width, height;
    LzwOptions options;
  } cases[] = {
      {2, 320, 200, {false, FullTable::clear_on_next_entry, true}},
      {8, 320, 200, {false, FullTable::stays_full, true}},
      {1, 640, 100, {true, FullTable::clear_at_once, true}},
      {4, 320, 200, {true, FullTable::clear_at_once, true}},
      {8, 1536, 40, {false, FullTable::clear_at_once, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code size " << c.min_code_size << ", " << c.width << " x " << c.height
                                      << (c.options.clear_first ? "" : ", no first clear") << ", full table "
                                      << static_cast<int>(c.options.full_table));
    const Bytes pixels =
        test_pattern(std::size_t{c.width} * c.height, 1u << std::min(c.min_code_size, 8u), c.min_code_size);
    GifFile gif = image_of(pixels, c.width, c.height, c.min_code_size);
    gif.data = sub_blocks(lzw_encode(pixels, c.min_code_size, c.options));
    DecodeRig rig;
    ASSERT_EQ(rig.decode(gif), 0) << decoder::gif_describe_error(decoder::gif_last_error());
    Window expected{};
    place_on_screen(expected, pixels, c.width, c.height, 0, 0);
    EXPECT_EQ(rig.vga().linear, expected);
  }
}

// Flat art: rectangles of one colour, some rows long, on a background of
// one colour, with a few stray pixels, so rows repeat and strings of one
// colour grow past 255 pixels, cross row ends and end in other pixels.
Bytes flat_pattern(uint16_t width, uint16_t height, unsigned colours, uint32_t seed) {
  Bytes pixels(std::size_t{width} * height, 0);
  uint32_t state = seed;
  auto next = [&state](uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  for (int shape = 0; shape < 40; ++shape) {
    const uint32_t left = next(width), top = next(height);
    const uint32_t right = std::min<uint32_t>(width, left + 1 + next(width)),
                   bottom = std::min<uint32_t>(height, top + 1 + next(height / 2 + 1));
    const auto colour = static_cast<uint8_t>(next(colours));
    for (uint32_t y = top; y < bottom; ++y) {
      std::fill(pixels.begin() + y * width + left, pixels.begin() + y * width + right, colour);
    }
  }
  for (std::size_t dot = 0; dot < pixels.size() / 200; ++dot)
    pixels[next(pixels.size())] = static_cast<uint8_t>(next(colours));
  return pixels;
}

TEST(GifLzw, FlatPicturesRoundTrip) {
  struct Case {
    unsigned min_code_size;
    uint16_t width, height;
    bool clear_when_full;
  } cases[] = {
      {2, 1, 4000, true}, {2, 3, 1500, false}, {2, 7, 900, true},    {4, 320, 200, true}, {4, 320, 200, false},
      {3, 61, 97, true},  {8, 472, 298, true}, {8, 1536, 30, false}, {5, 640, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code size " << c.min_code_size << ", " << c.width << " x " << c.height
                                      << (c.clear_when_full ? "" : ", no clear codes"));
    const Bytes pixels =
        flat_pattern(c.width, c.height, 1u << std::min(c.min_code_size, 8u), c.width + c.min_code_size);
    GifFile gif = image_of(pixels, c.width, c.height, c.min_code_size);
    gif.data = sub_blocks(lzw_encode(pixels, c.min_code_size, c.clear_when_full));
    // Screen rows as wide as the picture (up to 320) and every row visible,
    // so each pixel can be checked where it lands.
    DecodeRig rig;
    const int visible_width = std::min<int>(c.width, 320);
    const int last_row = std::min(65536 / visible_width - 1, 32767);
    rig.args.bytes_per_row = static_cast<uint16_t>(visible_width);
    rig.args.screen_right = rig.args.clip_right = static_cast<int16_t>(visible_width - 1);
    rig.args.screen_bottom = rig.args.clip_bottom = static_cast<int16_t>(last_row);
    ASSERT_EQ(rig.decode(gif), 0) << decoder::gif_describe_error(decoder::gif_last_error());
    Window expected{};
    place_on_screen(expected, pixels, c.width, c.height, 0, 0, visible_width, visible_width - 1, last_row);
    EXPECT_EQ(rig.vga().linear, expected);
  }
}

// What the decoder learns about a table code (that its string is one
// colour) lasts only as long as the code: a picture of one colour, whose
// codes from the first free one on all stand for longer and longer runs,
// then one whose same codes stand for strings of several colours, decoded
// one after the other.
TEST(GifLzw, OneColourStringsLastOnlyAsLongAsTheirCodes) {
  constexpr uint16_t width = 320, height = 40;
  constexpr unsigned code_size = 4;
  const Bytes solid(std::size_t{width} * height, 7);
  Bytes stripes(solid.size());
  for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = static_cast<uint8_t>((i / 3 + i % 5) % 16);
  const auto check = [&](const Bytes& pixels, const Bytes& data) {
    GifFile gif = image_of(pixels, width, height, code_size);
    gif.data = data;
    DecodeRig rig;
    rig.args.bytes_per_row = width;
    rig.args.screen_right = rig.args.clip_right = width - 1;
    ASSERT_EQ(rig.decode(gif), 0) << decoder::gif_describe_error(decoder::gif_last_error());
    Window expected{};
    place_on_screen(expected, pixels, width, height, 0, 0, width, width - 1, 200);
    EXPECT_EQ(rig.vga().linear, expected);
  };
  for (const bool clear_when_full : {false, true}) {
    SCOPED_TRACE(clear_when_full ? "clear codes when the table is full" : "no clear codes");
    check(solid, sub_blocks(lzw_encode(solid, code_size, clear_when_full)));
    check(stripes, sub_blocks(lzw_encode(stripes, code_size, clear_when_full)));
  }
}

}  // namespace
}  // namespace gif_test
