// SPDX-License-Identifier: MIT
// The frames of the terminal view read back: sixel and kitty images decoded
// to pixels and compared with the picture, symbols checked cell by cell.
#include "terminal/picture_frames.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using terminal::ImageSize;
using terminal::Rgb;

// The search goes on one character after the start of the last match, so overlapping matches count
// too.
std::size_t count_of(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A picture with detail everywhere: 16 colours in stripes and specks, and
// colour numbers above 15 in one corner.
struct Picture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200);
  std::array<Rgb, 256> palette{};
  Picture() {
    // Red is the colour number itself, so no two entries are equal and a wrong number shows up as
    // a wrong colour. The blue value wraps: 100 * 7 = 700 is stored as 188.
    for (int k = 0; k < 256; ++k)
      palette[static_cast<std::size_t>(k)] = {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k),
                                              static_cast<uint8_t>(k * 7)};
    // The top left 20 x 20 pixels hold the numbers 200 to 219, the rest 0 to 15. At (30, 30) the
    // sum is 4 + 10 + 0, so colour 14.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        pixels[static_cast<std::size_t>(320 * y + x)] =
            static_cast<uint8_t>(x < 20 && y < 20 ? 200 + x : (x / 7 + y / 3 + (x * y) % 5) % 16);
  }
  // The span points into this object's pixels, so the Picture must outlive the use of its view.
  terminal::IndexedPicture view() const { return {std::span<const uint8_t, 64000>(pixels.data(), 64000), palette}; }
  // The colour number an image of `size` shows at (x, y): an even pick.
  uint8_t picked(ImageSize size, int x, int y) const {
    // Both divisions round down, which keeps the pick inside the picture: at 145 x 110 the last
    // pixel (144, 109) reads column 317 of row 198.
    return pixels[static_cast<std::size_t>(320 * (y * 200 / size.height) + x * 320 / size.width)];
  }
};

// Moves i to the first character that is no digit, so the caller continues there; with no digit at
// i the result is 0 and i stays.
int read_number(std::string_view s, std::size_t& i) {
  int value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
  return value;
}

// Sixel data read back: raster size, colour registers in percent, pixels (-1 where none was drawn).
struct SixelImage {
  int width = 0, height = 0;
  std::array<std::array<int, 3>, 256> registers{};
  // Tells a register set to black from one that was never set, as both read 0, 0, 0.
  std::array<bool, 256> defined{};
  std::vector<int> pixels;
};

// Follows the drawing commands with a current colour and a position (x, y), y being the top line
// of a band six pixels high. Malformed data gives an image of width 0, which the caller's size
// check then reports.
SixelImage decode_sixel(std::string_view s) {
  SixelImage image;
  std::size_t i = s.find("q\"1;1;");
  if (i == std::string_view::npos) return image;
  // Skips the six characters just found, up to the raster width.
  i += 6;
  image.width = read_number(s, i);
  ++i;
  image.height = read_number(s, i);
  // A pixel that no sixel covers keeps -1, which equals no colour number, so gaps in the drawing
  // are found.
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), -1);
  int colour = 0, x = 0, y = 0;
  // The escape character begins the terminator of the sixel string, so the drawing data ends
  // there.
  while (i < s.size() && s[i] != '\x1b') {
    const char c = s[i++];
    int repeat = 1;
    if (c == '#') {
      colour = read_number(s, i);
      // "#5" alone selects register 5; "#5;2;100;0;0" also sets it to full red. Both make it the
      // current colour.
      if (i < s.size() && s[i] == ';') {
        ++i;
        read_number(s, i);  // 2: RGB
        // Each level has a semicolon before it, which the increment steps over.
        for (int& level : image.registers[static_cast<std::size_t>(colour)]) {
          ++i;
          level = read_number(s, i);
        }
        image.defined[static_cast<std::size_t>(colour)] = true;
      }
      continue;
    }
    // Back to the left edge of the same band, where the next colour is drawn over the columns
    // already passed; "-" below moves on to the next band.
    if (c == '$') {
      x = 0;
      continue;
    }
    if (c == '-') {
      x = 0;
      y += 6;
      continue;
    }
    char sixel = c;
    if (c == '!') {
      repeat = read_number(s, i);
      sixel = s[i++];
    }
    // A sixel character less 63 gives six bits, the lowest being the top pixel: "@" is 1 and sets
    // only the top one, "~" is 63 and sets all six. Clear bits leave earlier colours in place.
    for (int r = 0; r < repeat; ++r, ++x) {
      for (int k = 0; k < 6; ++k) {
        if (((sixel - 63) >> k) & 1) {
          // 200 lines are 33 bands of six and 2 lines more, so in the last band only the two
          // lowest bits may be set.
          if (x >= image.width || y + k >= image.height) return {};  // drawn outside the raster
          image.pixels[static_cast<std::size_t>((y + k) * image.width + x)] = colour;
        }
      }
    }
  }
  return image;
}

TEST(ImageSize, ThePicturesOwnSizeOrLessNeverMore) {
  // Each side is limited by itself, so the shape may change: 2000 x 150 gives 320 x 150. An area
  // of nothing still gives one pixel, so no side is 0.
  const struct {
    int width_px, height_px;
    ImageSize size;
  } cases[] = {
      {1000, 760, {320, 200}}, {320, 200, {320, 200}}, {145, 110, {145, 110}}, {2000, 150, {320, 150}}, {0, 0, {1, 1}}};
  for (const auto& c : cases) EXPECT_EQ(terminal::image_size_within(c.width_px, c.height_px), c.size) << c.width_px;
}

TEST(SixelFrame, DecodesBackToThePictureInItsColours) {
  Picture flat;  // as a writer leaves the screen
  std::fill(flat.pixels.begin(), flat.pixels.end(), 2);
  for (const Picture& picture : {Picture{}, flat}) {
    for (const ImageSize size : {ImageSize{320, 200}, ImageSize{145, 110}, ImageSize{1, 1}}) {
      SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                   (picture.pixels[0] == 2 ? ", one colour" : ""));
      std::string out;
      terminal::append_sixel_frame(out, picture.view(), size);
      ASSERT_EQ(out.rfind("\x1bP", 0), 0u);
      ASSERT_EQ(out.substr(out.size() - 2), "\x1b\\");
      const SixelImage image = decode_sixel(out);
      ASSERT_EQ(image.width, size.width);
      ASSERT_EQ(image.height, size.height);
      for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
          const int shown = image.pixels[static_cast<std::size_t>(y * size.width + x)];
          // Comes before the lookups below, because an undrawn pixel is -1 and must not be used as
          // an index.
          ASSERT_EQ(shown, picture.picked(size, x, y)) << x << "," << y;
          ASSERT_TRUE(image.defined[static_cast<std::size_t>(shown)]) << "register " << shown;
          const Rgb& rgb = picture.palette[static_cast<std::size_t>(shown)];
          // Sixel registers hold percentages, rounded here to the nearest: 254 gives (25400 + 127)
          // / 255 = 100, and 128 gives 50.
          const std::array<int, 3> percent = {(rgb.red * 100 + 127) / 255, (rgb.green * 100 + 127) / 255,
                                              (rgb.blue * 100 + 127) / 255};
          ASSERT_EQ(image.registers[static_cast<std::size_t>(shown)], percent) << "register " << shown;
        }
      }
    }
  }
}

// The kitty frame's control keys and its PNG, decoded to RGB.
struct KittyImage {
  std::string first_keys;
  std::size_t chunks = 0;
  // Stays true only if no chunk breaks the size rules checked in decode_kitty.
  bool chunks_well_formed = true;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Collects six bits per character and gives out a byte as soon as eight are there: "TW" is 19 and
// 22, together 1238, and 1238 >> 4 is 77, with four bits kept for the next byte. Padding ends the
// data.
std::vector<uint8_t> base64_decode(std::string_view text) {
  constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<uint32_t>(digits.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return bytes;
}

// Joins the payload of the chunks up to the one marked m=0, then decodes the whole as one PNG. If
// the header cannot be read, the size stays 0 x 0 and the caller's checks fail.
KittyImage decode_kitty(std::string_view s) {
  KittyImage image;
  std::string payload;
  for (std::size_t at = s.find("\x1b_G"); at != std::string_view::npos; at = s.find("\x1b_G", at + 1)) {
    const std::size_t semicolon = s.find(';', at);
    const std::size_t end = s.find("\x1b\\", at);
    const std::string_view keys = s.substr(at + 3, semicolon - at - 3);
    const std::string_view data = s.substr(semicolon + 1, end - semicolon - 1);
    if (image.chunks == 0) image.first_keys = std::string(keys);
    const bool last = keys.find("m=0") != std::string_view::npos;
    // The protocol allows 4096 bytes of payload in a chunk, and all but the last must be a
    // multiple of 4, so that no base64 group is split.
    image.chunks_well_formed &= data.size() <= 4096 && (last || data.size() % 4 == 0);
    payload += data;
    ++image.chunks;
    if (last) break;
  }
  const std::vector<uint8_t> png = base64_decode(payload);
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, png.data(), png.size());
  spng_ihdr header{};
  std::size_t length = 0;
  if (spng_get_ihdr(ctx, &header) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_RGB8, &length) == 0) {
    image.width = header.width;
    image.height = header.height;
    image.rgb.resize(length);
    // Emptied on failure, so that the caller's size check fails instead of comparing half-decoded
    // pixels.
    if (spng_decode_image(ctx, image.rgb.data(), length, SPNG_FMT_RGB8, 0) != 0) image.rgb.clear();
  }
  spng_ctx_free(ctx);
  return image;
}

TEST(KittyFrame, APngOfThePictureScaledByTheTerminalOntoItsCells) {
  const Picture picture;
  for (const ImageSize size : {ImageSize{320, 200}, ImageSize{145, 110}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    std::string out;
    ASSERT_TRUE(terminal::append_kitty_frame(out, picture.view(), size, 61, 23));
    const KittyImage image = decode_kitty(out);
    // The cell counts passed in come back as c and r, so the terminal does the scaling. C=1 keeps
    // the cursor where it is, and q=2 keeps the terminal from sending replies that would arrive as
    // typed keys.
    EXPECT_EQ(image.first_keys.rfind("a=T,f=100,c=61,r=23,C=1,q=2,", 0), 0u) << image.first_keys;
    // Makes sure the picture is large enough to test the splitting into chunks.
    EXPECT_GT(image.chunks, 1u);
    EXPECT_TRUE(image.chunks_well_formed);
    ASSERT_EQ(image.width, static_cast<uint32_t>(size.width));
    ASSERT_EQ(image.height, static_cast<uint32_t>(size.height));
    ASSERT_EQ(image.rgb.size(), static_cast<std::size_t>(size.width * size.height * 3));
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        const Rgb& want = picture.palette[picture.picked(size, x, y)];
        const uint8_t* got = &image.rgb[static_cast<std::size_t>((y * size.width + x) * 3)];
        ASSERT_EQ((Rgb{got[0], got[1], got[2]}), want) << x << "," << y;
      }
    }
  }
}

// Red above, blue below, in 10 x 5 cells: cell row 2 is half red, half blue;
// the others are of one colour each.
TEST(SymbolFrame, HalfBlocksInEachColourModeSetOnlyWhereColoursChange) {
  Picture picture;
  picture.palette[1] = {255, 0, 0};
  picture.palette[2] = {0, 0, 255};
  for (int offset = 0; offset < 64000; ++offset)
    picture.pixels[static_cast<std::size_t>(offset)] = offset < 32000 ? 1 : 2;
  // 10 columns and 5 rows, 3 columns from the left and 1 row down. Terminal positions count from
  // 1, so the first cell is at row 2, column 4.
  const terminal::PictureFit fit{10, 5, 3, 1};
  using terminal::ColourMode;
  // In the 256-colour palette pure red is 16 + 36 * 5 = 196 and pure blue 16 + 5 = 21. With 16
  // colours red becomes the bright 101 or 91, blue the plain 44.
  const struct {
    ColourMode mode;
    const char* red;       // the first cell: a blank on red
    const char* red_blue;  // cell row 2: red above blue
    const char* blue;      // nothing: rows 3 and 4 are blanks on blue, as set
  } cases[] = {
      {ColourMode::truecolour, "\x1b[48;2;255;0;0m", "\x1b[38;2;255;0;0;48;2;0;0;255m", "48;2;0;0;255"},
      {ColourMode::indexed_240, "\x1b[48;5;196m", "\x1b[38;5;196;48;5;21m", "48;5;21"},
      {ColourMode::indexed_16, "\x1b[101m", "\x1b[91;44m", "44"},
      {ColourMode::indexed_8, "\x1b[41m", "\x1b[31;44m", "44"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    std::string out;
    terminal::append_symbol_frame(out, picture.view(), fit, c.mode);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(count_of(out, "\x1b[" + std::to_string(2 + row) + ";4H"), 1u) << row;
    const std::size_t row2 = out.find("\x1b[4;4H"), row3 = out.find("\x1b[5;4H");
    EXPECT_EQ(count_of(out, "\u2580"), 10u) << "half blocks in cell row 2 only";
    EXPECT_EQ(count_of(out.substr(row2, row3 - row2), "\u2580"), 10u);
    EXPECT_EQ(count_of(out, " "), 40u) << "blanks elsewhere";
    // Only colour sequences end in "m", cursor moves end in "H": the three are the reset, red for
    // rows 0 and 1, and red over blue for row 2.
    EXPECT_EQ(count_of(out, "m"), 3u) << "a reset, then colours only where they change: " << out;
    EXPECT_LT(out.find(c.red), out.find("\x1b[3;4H"));
    const std::size_t red_blue = out.find(c.red_blue);
    EXPECT_GT(red_blue, row2);
    // The cursor move takes the first 6 bytes, so the colours must follow it directly.
    EXPECT_LT(red_blue, row2 + 20);
    EXPECT_EQ(out.find(c.blue, row3), std::string::npos) << "blue is the background already";
  }

  std::string shades;
  terminal::append_symbol_frame(shades, picture.view(), fit, ColourMode::foreground_background);
  EXPECT_EQ(count_of(shades, "\u2591"), 50u) << "both colours are a light shade, and no colours are set: " << shades;
  // The one sequence left is the reset.
  EXPECT_EQ(count_of(shades, "m"), 1u);
}

TEST(SymbolFrame, OneColourIsBlanksOnItInEveryColourMode) {
  Picture picture;
  std::fill(picture.pixels.begin(), picture.pixels.end(), 9);
  picture.palette[9] = {255, 0, 0};
  const struct {
    terminal::ColourMode mode;
    const char* sgr;
  } cases[] = {{terminal::ColourMode::truecolour, "\x1b[48;2;255;0;0m"},
               {terminal::ColourMode::indexed_240, "\x1b[48;5;196m"},
               {terminal::ColourMode::indexed_16, "\x1b[101m"},
               {terminal::ColourMode::indexed_8, "\x1b[41m"}};
  for (const auto& c : cases) {
    std::string out;
    terminal::append_symbol_frame(out, picture.view(), terminal::PictureFit{7, 3, 0, 0}, c.mode);
    // Comparing the whole output shows that the colour is set once and carries over the cursor
    // moves to the later rows, and that nothing follows the last blank.
    EXPECT_EQ(out, std::string("\x1b[0m\x1b[1;1H") + c.sgr + "       \x1b[2;1H       \x1b[3;1H       ");
  }
}

TEST(SymbolFrame, EachHalfCellIsTheAverageOfItsPixels) {
  Picture picture;
  picture.palette[0] = {0, 0, 0};
  picture.palette[1] = {255, 255, 255};
  // 320 is even, so this makes upright stripes of black and white. Each half cell covers 32 x 20
  // pixels, half of them white: 127.5, rounded to 128. Picking a single pixel would give 0 or 255.
  for (int offset = 0; offset < 64000; ++offset) picture.pixels[static_cast<std::size_t>(offset)] = offset % 2;
  std::string out;
  terminal::append_symbol_frame(out, picture.view(), terminal::PictureFit{10, 5, 0, 0},
                                terminal::ColourMode::truecolour);
  EXPECT_NE(out.find("\x1b[48;2;128;128;128m"), std::string::npos) << out;
  // Both halves of each cell average to the same grey, so one colour after the reset serves all 50
  // blanks.
  EXPECT_EQ(count_of(out, "m"), 2u);
  EXPECT_EQ(count_of(out, " "), 50u);
}

}  // namespace
