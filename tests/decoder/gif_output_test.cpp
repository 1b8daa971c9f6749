// SPDX-License-Identifier: MIT
// Rows on the screen: clipping, the three row writers and their register
// sequences, interlaced order, the early stop and 64 KiB address wrap.
#include <gtest/gtest.h>

#include <numeric>

#include "decode_rig.h"
#include "screen_reference.h"

namespace gif_test {
namespace {

using Kind = platform::vga::Event::Kind;

// Values wrap as uint8_t: from the default start, element 254 is 255 and element 255 is 0, the
// same as a blank screen byte.
Bytes counting(std::size_t n, uint8_t first = 1) {
  Bytes pixels(n);
  std::iota(pixels.begin(), pixels.end(), first);
  return pixels;
}

// An image of the given file-order rows with its own LZW data, 256 colours.
GifFile picture(const Bytes& pixels, uint16_t width, uint16_t height, uint16_t left = 0, uint16_t top = 0) {
  GifFile gif = image_of(pixels, width, height);
  gif.left = left;
  gif.top = top;
  return gif;
}

// Edges are inclusive: 80 bytes of 8 pixels make columns 0 to 639.
void sixteen_colour_screen(DecodeRig& rig) {
  rig.args.display_mode = 0;
  rig.args.bytes_per_row = 80;
  rig.args.screen_right = rig.args.clip_right = 639;
  rig.args.screen_bottom = rig.args.clip_bottom = 479;
}

// The colour of a 16-colour planar pixel.
int planar_pixel(const platform::vga::VgaAdapter& vga, int x, int y, int bytes_per_row = 80) {
  // The cast keeps the address within 64 KiB. Bit 7 is the leftmost pixel, so x = 5 reads byte 0
  // shifted by 2, and plane p supplies bit p of the colour.
  const auto address = static_cast<uint16_t>(y * bytes_per_row + x / 8);
  int colour = 0;
  for (int p = 0; p < 4; ++p) colour |= (vga.plane[p][address] >> (7 - x % 8) & 1) << p;
  return colour;
}

struct CountRows : platform::vga::DisplayObserver {
  int rows = 0;
  void picture_changed() override { ++rows; }
};

// Builds the whole 64 KiB window by brute force and compares all of it, so a pixel written outside
// the clip window fails as surely as a missing one.
TEST(GifOutput, ClippingInLinearMode) {
  const Bytes pixels = counting(400 * 3);
  struct Case {
    const char* what;
    uint16_t width, height;
    int16_t origin_x, origin_y, clip_left, clip_top, clip_right, clip_bottom;
    // expected: (screen x, y) -> image column, row; or nothing
  } cases[] = {
      {"origin 3, window from column 10: 7 pixels skipped", 40, 3, 3, 0, 10, 0, 320, 200},
      {"one column wide", 40, 3, 0, 0, 17, 0, 17, 200},
      {"window edges inclusive, column 320 written", 400, 3, 0, 0, 0, 0, 320, 200},
      {"negative origin", 40, 3, -5, -1, 0, 0, 320, 200},
      {"window inside the picture", 40, 3, 0, 0, 5, 1, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes image(pixels.begin(), pixels.begin() + c.width * c.height);
    DecodeRig rig;
    rig.args.origin_x = c.origin_x;
    rig.args.origin_y = c.origin_y;
    rig.args.clip_left = c.clip_left;
    rig.args.clip_top = c.clip_top;
    rig.args.clip_right = c.clip_right;
    rig.args.clip_bottom = c.clip_bottom;
    ASSERT_EQ(rig.decode(picture(image, c.width, c.height)), 0);
    Window expected{};
    for (int row = 0; row < c.height; ++row) {
      for (int column = 0; column < c.width; ++column) {
        const int x = column + c.origin_x;
        const int y = row + c.origin_y;
        // Both edges count as inside. With origin 3 and clip_left 10, column 7 is the first drawn,
        // at x = 10.
        if (x >= c.clip_left && x <= c.clip_right && y >= c.clip_top && y <= c.clip_bottom) {
          // In the 400-wide case column 320 of row 0 shares offset 320 with column 0 of row 1.
          // Rows are filled top to bottom here, so the later value, 401 % 256 = 145, wins as it
          // must on the screen.
          expected[static_cast<uint16_t>(y * 320 + x)] = image[static_cast<std::size_t>(row * c.width + column)];
        }
      }
    }
    EXPECT_EQ(rig.vga().linear, expected);
  }
}

TEST(GifOutput, BottomEdgeIsInclusiveAndRowsPastTheWindowStopTheDecode) {
  // 201 rows of 1 pixel: row 200 lands at offset 64,000.
  DecodeRig rig;
  ASSERT_EQ(rig.decode(picture(counting(201), 1, 201)), 0);
  EXPECT_EQ(rig.vga().linear[64000], 201);

  // 100 x 150 with the window ending at row 49: after the 50th row the
  // decode stops, before it would meet the bad code that follows.
  WidthTracker widths(8);
  // Code 256 is the clear code for 8-bit pixels; the stream is packed by hand so that it can go on
  // after the last visible row.
  std::vector<Code> codes = {{256, widths.width()}};
  for (int i = 0; i < 50 * 100; ++i) {
    // Modulo 200 keeps these codes plain pixel values. The width is read before took_code() counts
    // the code, since the code that makes the table grow is itself still packed at the old width.
    codes.push_back({static_cast<uint32_t>(i % 200), widths.width()});
    widths.took_code();
  }
  codes.push_back({4095, widths.width()});  // one above the next free code would do; any bad code
  GifFile gif = picture({}, 100, 150);
  gif.data = sub_blocks(pack(codes));
  DecodeRig stopped;
  stopped.args.clip_bottom = 49;
  CountRows observer;
  stopped.vga().observer = &observer;
  // Stopping early counts as success, although the descriptor promises 15,000 pixels and only
  // 5,000 are needed for the window.
  EXPECT_EQ(stopped.decode(gif), 0);
  EXPECT_EQ(observer.rows, 50);
  EXPECT_EQ(stopped.vga().linear[49 * 320 + 99], (49 * 100 + 99) % 200);
}

TEST(GifOutput, InterlacedRowsFollowTheFourPasses) {
  // Short images leave passes empty: height 2 has no rows for the second and third pass, and
  // height 5 is the first to give each pass a row. An empty pass must draw nothing and use up no
  // file row.
  for (uint16_t height : {1, 2, 3, 4, 5, 8, 9, 37}) {
    SCOPED_TRACE(::testing::Message() << "height " << height);
    // One pixel per row; the n-th row in the file has colour n + 1.
    GifFile gif = picture(counting(height), 1, height, 0, 10);
    gif.image_flags = 0x40;
    DecodeRig rig;
    CountRows observer;
    rig.vga().observer = &observer;
    ASSERT_EQ(rig.decode(gif), 0);
    EXPECT_EQ(observer.rows, height);
    const std::vector<int> order = interlaced_row_order(height);
    Window expected{};
    // For height 37 the sixth file row (n = 5) belongs to picture row 4, so colour 6 is expected
    // at (10 + 4) * 320 = 4,480.
    for (std::size_t n = 0; n < order.size(); ++n) expected[(10 + order[n]) * 320] = static_cast<uint8_t>(n + 1);
    EXPECT_EQ(rig.vga().linear, expected);
  }
  // Spelled out for a top of 10 and height 37, and for height 3.
  EXPECT_EQ(interlaced_row_order(3), (std::vector<int>{0, 2, 1}));
  const std::vector<int> order = interlaced_row_order(37);
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), (std::vector<int>{0, 8, 16, 24, 32, 4}));
}

TEST(GifOutput, RowAddressesWrapAtSixtyFourKilobytes) {
  // 640 bytes per row: row 103 starts at 103 * 640 - 65,536 = 384.
  DecodeRig rig;
  rig.args.bytes_per_row = 640;
  rig.args.screen_right = rig.args.clip_right = 639;
  rig.args.screen_bottom = rig.args.clip_bottom = 479;
  ASSERT_EQ(rig.decode(picture(counting(104 * 2), 2, 104)), 0);
  EXPECT_EQ(rig.vga().linear[384], 207);
  EXPECT_EQ(rig.vga().linear[385], 208);
  EXPECT_EQ(rig.vga().linear[102 * 640 + 1], 206);
  // A row running past the window's end continues at its start.
  DecodeRig offset;
  // Six bytes fit, at 65,530 to 65,535; pixels 7 to 10 land at 0 to 3 and byte 4 stays blank.
  offset.args.screen_offset = 65530;
  ASSERT_EQ(offset.decode(picture(counting(10), 10, 1)), 0);
  EXPECT_EQ(Bytes(offset.vga().linear.end() - 6, offset.vga().linear.end()), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(offset.linear_row(0, 0, 5), (Bytes{7, 8, 9, 10, 0}));
}

TEST(GifOutput, PlanarPartialByteGoesThroughTheLatches) {
  // Two pixels at column 3: colours 5 and 0x1F (drawn as 15).
  DecodeRig rig;
  sixteen_colour_screen(rig);
  for (auto& plane : rig.vga().plane) plane[0] = 0xA5;
  std::vector<platform::vga::Event> events;
  rig.vga().trace = &events;
  GifFile gif = picture({5, 0x1F}, 2, 1, 3);
  gif.table_size_field = 3;
  gif.global_table = false;
  ASSERT_EQ(rig.decode(gif), 0);
  // The latch read has to come before the writes, because bits that are clear in the mask are
  // stored from the latches. Mask 0x18 selects columns 3 and 4. Colour 5 lacks bits 1 and 3, so
  // planes 1 and 3 get only column 4 (0x08), while planes 0 and 2 get both (0x18).
  const std::vector<platform::vga::Event> expected = {
      {Kind::bit_mask, 0x18, 0}, {Kind::latch_read, 0, 0}, {Kind::map_mask, 1, 0},    {Kind::write, 0x18, 0},
      {Kind::map_mask, 2, 0},    {Kind::write, 0x08, 0},   {Kind::map_mask, 4, 0},    {Kind::write, 0x18, 0},
      {Kind::map_mask, 8, 0},    {Kind::write, 0x08, 0},   {Kind::bit_mask, 0xFF, 0}, {Kind::map_mask, 0x0F, 0},
  };
  EXPECT_EQ(events, expected);
  for (int x = 0; x < 8; ++x) {
    const int before = (x == 0 || x == 2 || x == 5 || x == 7) ? 15 : 0;  // 0xA5 in every plane
    EXPECT_EQ(planar_pixel(rig.vga(), x, 0), x == 3 ? 5 : x == 4 ? 15 : before) << "column " << x;
  }
}

TEST(GifOutput, PlanarRowsAreWrittenPlaneByPlane) {
  struct Case {
    int16_t first, last;
    // Pixels in the leading partial byte, whole bytes, and pixels in the trailing partial byte.
    // Columns 5 to 650 split into 5 to 7, then 80 bytes for 8 to 647, then 648 to 650.
    int lead, whole, trail;
  } cases[] = {{0, 639, 0, 80, 0}, {5, 650, 3, 80, 3}, {1, 7, 7, 0, 0}, {8, 20, 0, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "columns " << c.first << " to " << c.last);
    const int width = c.last - c.first + 1;
    Bytes pixels(static_cast<std::size_t>(width));
    // Colours with high bits set too, which the planes do not hold.
    for (int i = 0; i < width; ++i) {
      pixels[static_cast<std::size_t>(i)] = static_cast<uint8_t>((i * 5 + 3) % 16 | (i * 7) % 16 << 4);
    }
    DecodeRig rig;
    sixteen_colour_screen(rig);
    // The wider window and 90-byte rows hold column 650 without clipping it or running into the
    // next row.
    rig.args.screen_right = rig.args.clip_right = 700;
    rig.args.bytes_per_row = 90;
    std::vector<platform::vga::Event> events;
    rig.vga().trace = &events;
    GifFile gif = picture(pixels, static_cast<uint16_t>(width), 1, static_cast<uint16_t>(c.first));
    gif.table_size_field = 3;
    ASSERT_EQ(rig.decode(gif), 0);
    std::vector<platform::vga::Event> expected;
    // A partial byte costs one latch read, then a write per plane, and ends with the bit mask
    // opened again so that following whole bytes are stored in full.
    auto partial = [&](uint16_t address, uint8_t bits) {
      expected.push_back({Kind::bit_mask, bits, 0});
      expected.push_back({Kind::latch_read, 0, address});
      for (uint16_t p = 0; p < 4; ++p) {
        expected.push_back({Kind::map_mask, static_cast<uint16_t>(1u << p), 0});
        expected.push_back({Kind::write, 0, address});
      }
      expected.push_back({Kind::bit_mask, 0xFF, 0});
    };
    uint16_t address = static_cast<uint16_t>(c.first / 8);
    // Masks the lead pixels inside the first byte: first 5 and lead 3 give 8 - 1 = 0x07; first 1
    // and lead 7 give 128 - 1 = 0x7F.
    if (c.lead)
      partial(address++, static_cast<uint8_t>((1u << (8 - c.first % 8)) - (1u << (8 - c.first % 8 - c.lead))));
    // Whole bytes need no latch read. The plane is the outer loop, so plane 0 receives its full
    // run before plane 1 is selected.
    if (c.whole) {
      for (uint16_t p = 0; p < 4; ++p) {
        expected.push_back({Kind::map_mask, static_cast<uint16_t>(1u << p), 0});
        for (int b = 0; b < c.whole; ++b) expected.push_back({Kind::write, 0, static_cast<uint16_t>(address + b)});
      }
      address = static_cast<uint16_t>(address + c.whole);
    }
    // The cast drops the bits shifted past the byte: trail 5 gives 0xF8.
    if (c.trail) partial(address, static_cast<uint8_t>(0xFF << (8 - c.trail)));
    expected.push_back({Kind::map_mask, 0x0F, 0});
    for (auto& e : events) {
      if (e.kind == Kind::write) e.value = 0;  // the order is checked here, the colours below
    }
    EXPECT_EQ(events, expected);
    for (int i = 0; i < width; ++i) {
      ASSERT_EQ(planar_pixel(rig.vga(), c.first + i, 0, 90), pixels[static_cast<std::size_t>(i)] & 15) << i;
    }
    EXPECT_EQ(rig.vga().map_mask, 0x0F);
    EXPECT_EQ(rig.vga().bit_mask, 0xFF);
  }
}

TEST(GifOutput, PlanarRowsNeverHoldMoreThanEightyWholeBytes) {
  // A window 1,001 columns wide: rows are cut after 80 whole bytes and a
  // partial one: columns 0 to 646 from column 0, 3 to 654 from column 3; the staging
  // rows are never overrun.
  const Bytes pixels(1001, 9);
  // The descriptor has two rows but only one row of pixels is coded, so each decode draws a single
  // row: first screen row 1 from column 0, then row 0 from column 3.
  DecodeRig rig;
  sixteen_colour_screen(rig);
  rig.args.screen_right = rig.args.clip_right = 1000;
  rig.args.bytes_per_row = 200;
  for (auto& plane : rig.vga().plane) plane.fill(0);
  GifFile gif = picture(pixels, 1001, 2);
  gif.table_size_field = 3;
  rig.args.origin_y = 1;
  ASSERT_EQ(rig.decode(gif), 0);
  rig.args.origin_x = 3;
  rig.args.origin_y = 0;
  ASSERT_EQ(rig.decode(gif), 0);
  // From column 0 the 80 bytes end at 639 and 7 more pixels reach 646. From column 3, 5 leading
  // pixels come first, so 5 + 640 + 7 pixels reach 654.
  EXPECT_EQ(planar_pixel(rig.vga(), 646, 1, 200), 9);
  EXPECT_EQ(planar_pixel(rig.vga(), 647, 1, 200), 0);
  EXPECT_EQ(planar_pixel(rig.vga(), 2, 0, 200), 0);
  EXPECT_EQ(planar_pixel(rig.vga(), 654, 0, 200), 9);
  EXPECT_EQ(planar_pixel(rig.vga(), 655, 0, 200), 0);
}

TEST(GifOutput, UnchainedRowsSelectOnePlaneAtATime) {
  struct Case {
    int16_t first;
    int count;
    // Column x lives in plane x % 4 at byte x / 4. The order starts at the first column's plane:
    // columns 2 to 7 begin with plane 2 (mask 4) and come round to plane 1 (mask 2).
    std::vector<uint16_t> planes;  // in the order written
  } cases[] = {{0, 1, {1}}, {0, 2, {1, 2}}, {0, 3, {1, 2, 4}}, {2, 6, {4, 8, 1, 2}}, {1, 9, {2, 4, 8, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " pixels from column " << c.first);
    const Bytes pixels = counting(static_cast<std::size_t>(c.count), 10);
    DecodeRig rig;
    rig.args.display_mode = 2;
    rig.args.bytes_per_row = 80;
    std::vector<platform::vga::Event> events;
    rig.vga().trace = &events;
    ASSERT_EQ(rig.decode(picture(pixels, static_cast<uint16_t>(c.count), 1, static_cast<uint16_t>(c.first))), 0);
    std::vector<uint16_t> planes;
    for (const auto& e : events) {
      if (e.kind == Kind::map_mask) planes.push_back(e.value);
    }
    EXPECT_EQ(planes, c.planes);
    // Unlike the planar writer, this one leaves the map mask on the last plane it wrote.
    EXPECT_EQ(rig.vga().map_mask, c.planes.back());
    for (int i = 0; i < c.count; ++i) {
      const int x = c.first + i;
      EXPECT_EQ(rig.vga().plane[x % 4][x / 4], pixels[static_cast<std::size_t>(i)]) << "column " << x;
    }
  }
}

TEST(GifOutput, OneColumnWindowDrawsOnePixelPerRowInEveryMode) {
  // 3 rows of 16 pixels, colours 0 to 15; the window is column 5 alone.
  Bytes colours(48);
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint8_t>(i % 16);
  for (uint16_t mode : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    DecodeRig rig;
    rig.args.display_mode = mode;
    rig.args.clip_left = rig.args.clip_right = 5;
    CountRows observer;
    rig.vga().observer = &observer;
    std::vector<platform::vga::Event> events;
    rig.vga().trace = &events;
    GifFile gif = picture(colours, 16, 3);
    gif.table_size_field = 3;
    ASSERT_EQ(rig.decode(gif), 0);
    EXPECT_EQ(observer.rows, 3);
    std::size_t writes = 0;
    for (const auto& e : events) writes += e.kind == Kind::write;
    if (mode == 1) {
      for (int y = 0; y < 3; ++y) EXPECT_EQ(rig.linear_row(y, 4, 3), (Bytes{0, 5, 0}));
    } else {
      // Mode 0 writes its one partial byte once per plane, 3 * 4 = 12 writes; mode 2 writes one
      // byte per row.
      EXPECT_EQ(writes, mode == 0 ? 3u * 4 : 3u);
      EXPECT_EQ(mode == 0 ? planar_pixel(rig.vga(), 5, 2, 320) : rig.vga().plane[1][2 * 320 + 1], 5);
    }
  }
}

}  // namespace
}  // namespace gif_test
