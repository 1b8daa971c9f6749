// SPDX-License-Identifier: MIT
// The GIF writer: the header, the colour table and the flags as written, the
// pixels as giflib reads them back (interlaced rows put back in place),
// colour numbers taken modulo the table, and the refusals.
#include "encode/gif_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>

#include "temp_folder.h"
#include "tests/decoder/giflib_reference.h"

namespace {

// The bytes of the global colour table, right after the 13 bytes of the
// header and screen descriptor (giflib writes no extension before it).
std::vector<uint8_t> table_bytes(const std::vector<encode::GifColour>& table) {
  std::vector<uint8_t> bytes;
  for (const encode::GifColour& c : table) bytes.insert(bytes.end(), {c.red, c.green, c.blue});
  return bytes;
}

// Entry k is (k, 255 - k, 37k), each cut to a byte; entry 7 is (7, 248, 3), since 259 wraps to 3.
// Red alone tells the first 256 entries apart, so a shifted or swapped entry shows in a
// comparison. Past 256 the entries repeat, which matters only to the 512-colour table, refused for
// its count.
std::vector<encode::GifColour> table_of(std::size_t colours) {
  std::vector<encode::GifColour> table;
  for (std::size_t k = 0; k < colours; ++k) {
    table.push_back({static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k * 37)});
  }
  return table;
}

TEST(GifWriter, HeaderTableAndFlagsAsAskedAndThePixelsAsGiflibReadsThem) {
  struct Case {
    std::size_t colours;
    int width, height;
    bool interlaced;
    // With 0 the expected header field follows the table size, 4 bits for 16 colours; any other
    // value is expected as given, so 16 colours with 8 say 8.
    int colour_resolution;
    int header_resolution;  // what the header's field says: 1..8 bits per primary
  };
  const Case cases[] = {
      {2, 7, 5, false, 0, 1},    {4, 1, 1, false, 0, 2},    {16, 320, 200, false, 0, 4}, {16, 320, 200, true, 8, 8},
      {256, 33, 37, true, 0, 8}, {256, 640, 3, true, 6, 6}, {8, 5, 9, true, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.colours << " colours, " << c.width << " x " << c.height
                                      << (c.interlaced ? ", interlaced" : ""));
    std::vector<uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height);
    // The seed depends on the case alone, so a failing case repeats with the same pixels: 2
    // colours and height 5 start from 2005.
    uint32_t seed = static_cast<uint32_t>(c.colours * 1000 + c.height);
    for (uint8_t& p : pixels) {
      seed = seed * 1664525u + 1013904223u;
      // The top byte is taken because the low bits of a generator that wraps at 2^32 repeat after
      // short cycles.
      p = static_cast<uint8_t>(seed >> 24);  // numbers past the table too
    }
    const std::vector<encode::GifColour> table = table_of(c.colours);
    const encode::GifBytes file = encode::encode_gif({.width = c.width,
                                                      .height = c.height,
                                                      .pixels = pixels,
                                                      .colours = table,
                                                      .interlaced = c.interlaced,
                                                      .colour_resolution = c.colour_resolution});
    // The checks from here on index into the bytes, so an encoding error or a short file has to
    // end the test first.
    ASSERT_EQ(file.error, "");
    // Three bytes per colour: the table ends at 19 for 2 colours and at 781 for 256.
    const std::size_t table_end = 13 + 3 * c.colours;
    ASSERT_GT(file.bytes.size(), table_end + 10);
    EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.begin() + 6), "GIF87a");
    // Mask 0x87 keeps the global table flag and the three size bits, which hold the power of two
    // less one: 16 colours give 0x83. The resolution bits are left to the next check.
    EXPECT_EQ(file.bytes[10] & 0x87, 0x80 | (std::countr_zero(c.colours) - 1)) << "a global table of this size";
    EXPECT_EQ((file.bytes[10] >> 4 & 7) + 1, c.header_resolution);
    EXPECT_EQ(std::vector<uint8_t>(file.bytes.begin() + 13, file.bytes.begin() + table_end), table_bytes(table));
    EXPECT_EQ(file.bytes[table_end], 0x2C) << "the image right after the table";
    // The flags byte of the image descriptor follows the separator and four two-byte fields (left,
    // top, width, height), hence offset 9. Comparing the whole byte also shows that the local
    // table flag 0x80 is clear.
    EXPECT_EQ(file.bytes[table_end + 9], c.interlaced ? 0x40 : 0x00) << "no local table; interlaced or not";

    const gif_test::Reference back = gif_test::giflib_first_image(file.bytes);
    ASSERT_TRUE(back.decoded);
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    std::vector<uint8_t> expected = pixels;
    // Number 200 in a 16-colour table comes back as 8; with 256 colours nothing changes.
    for (uint8_t& p : expected) p = static_cast<uint8_t>(p % c.colours);
    EXPECT_EQ(back.pixels, expected);
  }
}

// A six-bit DAC level has to fill the eight-bit range: 63 becomes 255, and 21, a third of the way,
// becomes 85. Dropping the low two bits must give each of the 64 levels back (85 >> 2 is 21), so a
// palette survives the trip through a GIF.
TEST(GifWriter, DacColoursAreWidenedAsTheDecoderNarrowsThem) {
  EXPECT_EQ(encode::gif_colour({0, 63, 21}).red, 0);
  EXPECT_EQ(encode::gif_colour({0, 63, 21}).green, 255);
  EXPECT_EQ(encode::gif_colour({0, 63, 21}).blue, 85);
  for (uint8_t level = 0; level < 64; ++level) EXPECT_EQ(encode::gif_colour({level, 0, 0}).red >> 2, level);
}

TEST(GifWriter, PicturesItCannotWriteAreRefusedWithAReasonAndNoFile) {
  test_support::TempFolder folder;
  // Four pixels suit a 2 x 2 picture and sixteen colours are a valid table, so each case below is
  // wrong in one respect only. In the case without width, 0 x 4 does equal the number of pixels
  // given, so comparing the product with the pixel count is not enough to refuse it.
  const std::vector<uint8_t> four(4, 1);
  const std::vector<encode::GifColour> sixteen = table_of(16);
  struct Case {
    const char* what;
    encode::GifImage image;
    std::string error;
  };
  const std::vector<encode::GifColour> three = table_of(3), none, too_many = table_of(512);
  const Case cases[] = {
      {"fewer pixels",
       {.width = 3, .height = 2, .pixels = four, .colours = sixteen},
       "picture size does not match its pixels"},
      {"no width",
       {.width = 0, .height = 4, .pixels = {}, .colours = sixteen},
       "picture size does not match its pixels"},
      {"three colours",
       {.width = 2, .height = 2, .pixels = four, .colours = three},
       "colour count must be a power of two from 2 to 256"},
      {"no colours",
       {.width = 2, .height = 2, .pixels = four, .colours = none},
       "colour count must be a power of two from 2 to 256"},
      {"512 colours",
       {.width = 2, .height = 2, .pixels = four, .colours = too_many},
       "colour count must be a power of two from 2 to 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(encode::encode_gif(c.image).error, c.error);
    EXPECT_EQ(encode::encode_gif(c.image).bytes, std::vector<uint8_t>{});
    EXPECT_EQ(encode::write_gif_file(folder / "X.GIF", c.image), c.error);
  }
  // write_gif_file was called once per refused picture, so an empty folder shows that a refusal
  // leaves not even an empty file behind.
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
  // This picture can be encoded, so the error below can come only from opening a path whose folder
  // does not exist.
  const encode::GifImage good{.width = 2, .height = 2, .pixels = four, .colours = sixteen};
  EXPECT_EQ(encode::write_gif_file(folder / "missing/X.GIF", good), "open: Failed to open given file");
}

// The file holds what encode_gif gives, made as other new files are: 0666
// less the umask (giflib's own open would make it 0600).
TEST(GifWriter, TheFileHoldsTheEncodedBytesWithTheUsualPermissions) {
  test_support::TempFolder folder;
  const std::vector<uint8_t> pixels = {0, 1, 2, 3, 4, 5};
  const std::vector<encode::GifColour> table = table_of(8);
  const encode::GifImage image{.width = 3, .height = 2, .pixels = pixels, .colours = table};
  // The umask belongs to the whole process. Fixing it makes the expected mode independent of the
  // caller's settings: 0666 without 027 is 0640. It is put back before the first ASSERT, which
  // would leave the test early.
  const mode_t previous = ::umask(027);
  const std::string error = encode::write_gif_file(folder / "A.GIF", image);
  ::umask(previous);
  ASSERT_EQ(error, "");
  const std::string written = folder.read("A.GIF");
  const encode::GifBytes encoded = encode::encode_gif(image);
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), encoded.bytes);
  struct stat st {};
  ASSERT_EQ(::stat((folder / "A.GIF").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
