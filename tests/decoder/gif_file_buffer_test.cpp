// SPDX-License-Identifier: MIT
// Reading the file: 8,192-byte buffer loads, header refills, top-ups at
// sub-block starts, codes across sub-blocks, and the end of the file.
#include <gtest/gtest.h>

#include <cerrno>

#include "decode_rig.h"
#include "screen_reference.h"

namespace gif_test {
namespace {

// Comment extensions of exactly `length` bytes (at least 5), to move what
// follows to a chosen file offset.
Bytes padding(std::size_t length) {
  Bytes out;
  auto comment = [&out](std::size_t n) {  // n + 4 bytes
    out.insert(out.end(), {0x21, 0xFE, static_cast<uint8_t>(n)});
    out.insert(out.end(), n, 'p');
    out.push_back(0);
  };
  while (length > 259 + 5) {
    comment(255);
    length -= 259;
  }
  if (length > 259) {
    comment(130 - 4);
    length -= 130;
  }
  comment(length - 4);
  return out;
}

// File offset of the first data sub-block's count byte.
std::size_t first_count_offset(const GifFile& gif) {
  return gif.make().size() - gif.after_data.size() - gif.data.size();
}

// One row of 3 pixels: clear 4 | 3 | 1 | 2 | end 5, 3 bits each: 2 data bytes.
GifFile three_pixels() {
  GifFile gif;
  gif.width = 3;
  gif.data = sub_blocks(pack({{4, 3}, {3, 3}, {1, 3}, {2, 3}, {5, 3}}));
  return gif;
}

TEST(GifFileBuffer, TopUpComesWhenSevenHundredSixtyEightBytesOrFewerLieAhead) {
  // The second read of the file is the first top-up; making it fail shows
  // whether one was attempted at the (only) data sub-block's start.
  for (std::size_t room : {767u, 768u, 769u, 800u}) {
    SCOPED_TRACE(::testing::Message() << room << " bytes ahead");
    GifFile gif = three_pixels();
    gif.before_image = padding(5);
    const std::size_t base = first_count_offset(gif);
    gif.before_image = padding(5 + (8192 - room - 1) - base);
    ASSERT_EQ(first_count_offset(gif) + 1 + room, 8192u);
    DecodeRig rig;
    platform::dos::FaultPlan faults;
    faults.fail_read_number = 2;
    faults.read_errno = EACCES;
    rig.machine->dos.set_faults(faults);
    const bool tops_up = room <= 768;
    EXPECT_EQ(rig.decode(gif), tops_up ? -1 : 0);
    if (!tops_up) {
      EXPECT_EQ(rig.linear_row(0, 0, 3), (Bytes{3, 1, 2}));
    }
  }
}

// A noisy 320 x 200 picture: it compresses to tens of kilobytes.
Bytes noise() {
  Bytes pixels(320 * 200);
  uint32_t state = 7;
  for (uint8_t& p : pixels) {
    state = state * 1103515245u + 12345u;
    p = static_cast<uint8_t>((state >> 16) % 200);
  }
  return pixels;
}

TEST(GifFileBuffer, DataDecodeAlikeWhereverTheBufferLoadsFall) {
  // Many top-ups, codes across sub-blocks and across the carried byte, with
  // the headers before the data long enough to cross the first load in places.
  const Bytes pixels = noise();
  const Bytes data = lzw_encode(pixels, 8);
  Window expected{};
  place_on_screen(expected, pixels, 320, 200, 0, 0);
  for (std::size_t block : {255u, 254u, 7u, 1u}) {
    for (std::size_t pad : {5u, 7900u, 8100u, 8170u, 8191u, 8192u, 17000u}) {
      SCOPED_TRACE(::testing::Message() << "sub-blocks of " << block << ", " << pad << " bytes of extensions");
      GifFile gif = image_of(pixels, 320, 200);
      gif.data = sub_blocks(data, block);
      gif.before_image = padding(pad);
      DecodeRig rig;
      ASSERT_EQ(rig.decode(gif), 0) << decoder::gif_describe_error(decoder::gif_last_error());
      ASSERT_EQ(rig.vga().linear, expected);
    }
  }
}

TEST(GifFileBuffer, HowTheFileEnds) {
  const Bytes packed = pack({{4, 3}, {3, 3}, {1, 3}, {2, 3}, {5, 3}});  // 2 data bytes
  struct Case {
    const char* what;
    Bytes data;  // from the first count byte to the end of the file
    int16_t result, error;
    Bytes row0;
  } cases[] = {
      {"right after the byte that completes the end code", {2, packed[0], packed[1]}, 0, decoder::GIF_OK, {3, 1, 2}},
      {"inside the data", {2, packed[0]}, -1, decoder::GIF_END_OF_FILE, {0, 0, 0}},
      {"before the first count", {}, -1, decoder::GIF_END_OF_FILE, {0, 0, 0}},
      {"data split, then nothing", {1, packed[0]}, -1, decoder::GIF_END_OF_FILE, {0, 0, 0}},
      {"zero-length sub-block before the end code", {1, packed[0], 0, 0x3B, 0x3B}, 0, decoder::GIF_OK, {0, 0, 0}},
      {"no data at all", {0, 0x3B}, 0, decoder::GIF_OK, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GifFile gif = three_pixels();
    gif.data = c.data;
    gif.after_data = {};
    DecodeRig rig;
    EXPECT_EQ(rig.decode(gif), c.result);
    EXPECT_EQ(decoder::gif_last_error(), c.error);
    EXPECT_EQ(rig.linear_row(0, 0, 3), c.row0);
  }
}

// A 2 x 5 image whose file ends after the codes of its first `rows` rows in
// file order, without an end code: clear | a | b before every row keeps the
// codes 3 bits wide (4 colours: clear 4, end 5). From 2 rows on, the zero
// bits that pad the last byte give at most one more pixel: a row that never
// completes.
Bytes cut_after_rows(int rows, bool interlaced, uint16_t top = 0) {
  std::vector<Code> codes;
  for (int r = 0; r < rows; ++r) codes.insert(codes.end(), {{4, 3}, {static_cast<uint32_t>(r % 4), 3}, {3, 3}});
  GifFile gif;
  gif.width = 2;
  gif.height = 5;
  gif.top = top;
  gif.screen_height = static_cast<uint16_t>(top + 5);
  gif.image_flags = interlaced ? 0x40 : 0;
  const Bytes packed = pack(codes);
  gif.data = {static_cast<uint8_t>(packed.size())};
  gif.data.insert(gif.data.end(), packed.begin(), packed.end());
  gif.after_data = {};
  return gif.make();
}

TEST(GifFileBuffer, RowsCompleteSaysWhichRowsAFailedDecodeDrew) {
  struct Range {
    int16_t first, last;
    bool complete;
  };
  const struct Case {
    const char* what;
    Bytes file;
    int16_t origin_y;
    std::vector<Range> ranges;
  } cases[] = {
      {"every row, then the file ends where the end code should be",
       cut_after_rows(5, false),
       0,
       {{0, 199, true}, {0, 4, true}, {4, 4, true}, {-32768, 32767, true}}},
      {"three rows of five",
       cut_after_rows(3, false),
       0,
       {{0, 199, false}, {0, 2, true}, {2, 3, false}, {4, 4, false}, {5, 199, true}, {17, 32, true}}},
      {"three rows of five, drawn from screen row 10 on",
       cut_after_rows(3, false),
       10,
       {{0, 9, true}, {0, 12, true}, {0, 13, false}, {15, 199, true}}},
      {"image from row 3 on, every row", cut_after_rows(5, false, 3), 0, {{0, 199, true}}},
      {"image from row 3 on, two rows", cut_after_rows(2, false, 3), 0, {{0, 2, true}, {0, 4, true}, {0, 5, false}}},
      // File order 0, 4 (passes 1 and 2), 2 (pass 3), 1, 3 (pass 4).
      {"interlaced, every row", cut_after_rows(5, true), 0, {{0, 199, true}}},
      {"interlaced, three passes",
       cut_after_rows(3, true),
       0,
       {{0, 0, true}, {2, 2, true}, {4, 4, true}, {0, 1, false}, {3, 3, false}, {0, 199, false}}},
      {"interlaced, four rows", cut_after_rows(4, true), 0, {{0, 2, true}, {0, 3, false}, {4, 4, true}}},
      {"no image data", {'G', 'I', 'F', '8', '9', 'a'}, 0, {{0, 199, false}, {300, 400, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeRig rig;
    rig.args.origin_y = c.origin_y;
    EXPECT_EQ(rig.decode(c.file), -1);
    EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_END_OF_FILE);
    for (const Range& range : c.ranges) {
      EXPECT_EQ(decoder::gif_rows_complete(range.first, range.last), range.complete)
          << range.first << ".." << range.last;
    }
  }
  // A good decode has every row; the next decode starts afresh.
  DecodeRig rig;
  ASSERT_EQ(rig.decode(three_pixels()), 0);
  EXPECT_TRUE(decoder::gif_rows_complete(0, 199));
  rig.args.display_mode = 3;
  ASSERT_EQ(rig.decode(three_pixels()), -1);
  EXPECT_FALSE(decoder::gif_rows_complete(0, 199));
}

TEST(GifFileBuffer, ZeroLengthSubBlockEndsTheImageWithItsWholeRowsDrawn) {
  // Two rows of 3: clear | 3 | 1 | 2 | 0 ... then a terminator where the
  // rest of the codes should be; the bytes after it are not image data.
  //   the 3 pixels of row 0 and one of row 1 fit into the first 2 bytes.
  const Bytes packed = pack({{4, 3}, {3, 3}, {1, 3}, {2, 3}, {0, 4}, {0, 4}, {0, 4}, {5, 4}});
  GifFile gif = three_pixels();
  gif.height = 2;
  gif.data = {2, packed[0], packed[1], 0, static_cast<uint8_t>(packed.size() - 2)};
  gif.data.insert(gif.data.end(), packed.begin() + 2, packed.end());
  gif.data.push_back(0);
  DecodeRig rig;
  EXPECT_EQ(rig.decode(gif), 0);
  EXPECT_EQ(rig.linear_row(0, 0, 6), (Bytes{3, 1, 2, 0, 0, 0}));
}

TEST(GifFileBuffer, ReadFailureDuringATopUpEndsTheDecode) {
  const Bytes pixels = noise();
  GifFile gif = image_of(pixels, 320, 200);
  ASSERT_GT(gif.make().size(), 3u * 8192);
  DecodeRig rig;
  platform::dos::FaultPlan faults;
  faults.fail_read_number = 3;
  faults.read_errno = EACCES;
  rig.machine->dos.set_faults(faults);
  EXPECT_EQ(rig.decode(gif), -1);
  EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_DOS_ERROR_BASE + 5);
  EXPECT_EQ(rig.vga().linear[0], pixels[0]);  // rows decoded before it stay
}

}  // namespace
}  // namespace gif_test
