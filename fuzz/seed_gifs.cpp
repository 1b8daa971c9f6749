// SPDX-License-Identifier: MIT
#include "fuzz/seed_gifs.h"

#include <algorithm>

#include "gif_builder.h"

namespace {

// Writes small GIF files byte by byte from SeedGif descriptions, each meant to lead a decoder down
// a particular path. make_seed_gifs starts from a consistent description made by sized, changes a
// few fields, and has write_seed_gif lay out header, tables, extensions, image data and trailer,
// cutting the result last. The fields are written as they stand and not reconciled, so a seed that
// sets the interlace flag must also reorder its pixels itself. Words go out low byte first, as GIF
// stores them.
void put_word(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// The seed's pixels as LZW codes, numbers above the code size masked as
// giflib masks them; the clear code for a full table right after the code
// that fills it.
std::vector<uint8_t> lzw_encode(const SeedGif& gif) {
  std::vector<uint8_t> pixels = gif.pixels;
  // Keeps each pixel below the clear code, which is 1 << min_code_size: size 4 gives the mask 15.
  for (uint8_t& pixel : pixels) pixel &= static_cast<uint8_t>((1u << gif.min_code_size) - 1);
  gif_test::LzwOptions options;
  options.clear_first = gif.clear_first;
  options.full_table = gif.clear_when_full ? gif_test::FullTable::clear_at_once : gif_test::FullTable::stays_full;
  return gif_test::lzw_encode(pixels, static_cast<unsigned>(gif.min_code_size), options);
}

// Separator and descriptor take 10 bytes, then come the optional local table, the code size byte
// and the sub-blocks. The byte sums in make_seed_gifs count on this layout.
void put_image(std::vector<uint8_t>& out, const SeedGif& gif) {
  out.push_back(0x2C);
  put_word(out, gif.left);
  put_word(out, gif.top);
  put_word(out, gif.width);
  put_word(out, gif.height);
  // Bit 7 announces a local table, bit 6 interlacing, and the low three bits give the table size,
  // left 0 without a table.
  out.push_back(static_cast<uint8_t>((gif.local_table ? 0x80 : 0) | (gif.interlaced ? 0x40 : 0) |
                                     (gif.local_table ? gif.size_field : 0)));
  if (gif.local_table) {
    // Three bytes per colour: size field 3 gives 3 << 4 = 48 bytes for 16 colours.
    for (int i = 0; i < 3 << (gif.size_field + 1); ++i) out.push_back(static_cast<uint8_t>(i * 7));
  }
  out.push_back(static_cast<uint8_t>(gif.min_code_size));
  // A sub-block's length is a single byte and 0 ends the data, hence the range 1 to 255.
  const std::vector<uint8_t> data =
      gif_test::sub_blocks(lzw_encode(gif), static_cast<std::size_t>(std::clamp(gif.sub_block, 1, 255)));
  out.insert(out.end(), data.begin(), data.end());
}

// Pixels of a small game-like picture: flat bands, a checker, some noise.
std::vector<uint8_t> picture(int width, int height, int colours, uint32_t seed) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Advances for each pixel, used or not, and wraps as unsigned arithmetic, so equal arguments
      // give equal pixels on any platform.
      seed = seed * 1664525u + 1013904223u;
      uint8_t value = static_cast<uint8_t>(y * 3 / std::max(height, 1));
      if (x > width / 2) value = static_cast<uint8_t>((x / 4 + y / 4) % 2 ? 5 : 9);
      // Later rules override earlier ones: at height 24, rows 17 to 23 are all noise. The top byte
      // is taken because the low bits of such a generator repeat after short periods.
      if (y > height * 2 / 3) value = static_cast<uint8_t>(seed >> 24);
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<uint8_t>(value % colours);
    }
  }
  return pixels;
}

// Rows of an interlaced image in the order they are coded.
std::vector<uint8_t> interlace(const std::vector<uint8_t>& pixels, int width, int height) {
  std::vector<uint8_t> out;
  static constexpr int start[4] = {0, 4, 2, 1};
  static constexpr int step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    // A pass that starts below the image adds nothing: height 3 gives rows 0, 2, 1, as the second
    // pass would start at row 4.
    for (int y = start[pass]; y < height; y += step[pass]) {
      out.insert(out.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y) * width,
                 pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
    }
  }
  return out;
}

// An image that fills its screen, with 2 << size_field colours: size field 3 gives 16 colours and
// code size 4.
SeedGif sized(int width, int height, int size_field) {
  SeedGif gif;
  gif.screen_width = gif.width = width;
  gif.screen_height = gif.height = height;
  gif.size_field = size_field;
  // GIF uses code size 2 even for two-colour images, hence the lower bound.
  gif.min_code_size = std::max(2, size_field + 1);
  gif.pixels = picture(width, height, 2 << size_field, static_cast<uint32_t>(width * 31 + height));
  return gif;
}

}  // namespace

std::vector<uint8_t> write_seed_gif(const SeedGif& gif) {
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', static_cast<uint8_t>(gif.gif89 ? '9' : '7'), 'a'};
  put_word(out, gif.screen_width);
  put_word(out, gif.screen_height);
  // The size bits are written even when there is no global table. With one, size field 3 gives
  // 0xF3.
  out.push_back(static_cast<uint8_t>((gif.global_table ? 0x80 : 0) | 0x70 | (gif.size_field & 7)));
  out.push_back(0);  // background
  out.push_back(0);  // aspect
  if (gif.global_table) {
    for (int i = 0; i < 2 << gif.size_field; ++i) {
      // 37 is odd, so the red values differ for all entries, even in a table of 256.
      out.push_back(static_cast<uint8_t>(i * 37));
      out.push_back(static_cast<uint8_t>(255 - i * 11));
      out.push_back(static_cast<uint8_t>(i * 3 + 128));
    }
  }
  for (const auto& extension : gif.extensions) out.insert(out.end(), extension.begin(), extension.end());
  put_image(out, gif);
  if (gif.second_image) {
    SeedGif second = gif;
    // Same place and size as the first image but all in colour 1, so drawing it over the first
    // would show.
    second.pixels.assign(gif.pixels.size(), 1);
    put_image(out, second);
  }
  out.push_back(0x3B);
  // Done last, so the cut can fall in any part of the file; a value at or past the end leaves it
  // whole.
  if (gif.cut_to != 0 && gif.cut_to < out.size()) out.resize(gif.cut_to);
  return out;
}

// Four data bytes: the flag that makes the transparent index count, a delay of 10 hundredths of a
// second, and the index; then the terminator.
std::vector<uint8_t> graphic_control_extension(uint8_t transparent) {
  return {0x21, 0xF9, 4, 0x01, 10, 0, transparent, 0};
}

// Splits the text into sub-blocks of at most 255 bytes: 300 becomes 255 + 45, or 305 bytes with
// label, lengths and terminator. Length 0 leaves just the label and terminator.
std::vector<uint8_t> comment_extension(std::size_t length) {
  std::vector<uint8_t> out = {0x21, 0xFE};
  while (length > 0) {
    const std::size_t count = std::min<std::size_t>(length, 255);
    out.push_back(static_cast<uint8_t>(count));
    out.insert(out.end(), count, 'c');
    length -= count;
  }
  out.push_back(0);
  return out;
}

// The animation loop block; its count of 0 means repeat without end.
std::vector<uint8_t> application_extension() {
  std::vector<uint8_t> out = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
  return out;
}

// A seed's position matters: the seed programs derive its second geometry or its target from a
// running count, so inserting one shifts those after it.
std::vector<NamedSeed> make_seed_gifs() {
  std::vector<NamedSeed> seeds;
  auto add = [&](std::string name, const SeedGif& gif) { seeds.push_back({std::move(name), write_seed_gif(gif)}); };

  add("16-colours", sized(32, 24, 3));
  add("256-colours-short-sub-blocks", [] {
    SeedGif gif = sized(40, 30, 7);
    gif.sub_block = 7;
    return gif;
  }());
  add("two-colours-one-pixel", sized(1, 1, 0));
  add("interlaced-37-at-10", [] {
    SeedGif gif = sized(16, 37, 3);
    gif.top = 10;
    gif.screen_height = 60;
    gif.interlaced = true;
    gif.pixels = interlace(gif.pixels, 16, 37);
    return gif;
  }());
  add("interlaced-3", [] {
    SeedGif gif = sized(8, 3, 1);
    gif.interlaced = true;
    gif.pixels = interlace(gif.pixels, 8, 3);
    return gif;
  }());
  add("extensions-87a", [] {
    SeedGif gif = sized(20, 10, 3);
    gif.gif89 = false;
    gif.extensions = {graphic_control_extension(3), comment_extension(300), application_extension()};
    return gif;
  }());
  add("header-past-first-buffer", [] {
    SeedGif gif = sized(24, 8, 3);
    // 8300 bytes need 33 sub-blocks, 8336 bytes in all, which puts the image descriptor beyond
    // offset 8192.
    gif.extensions = {comment_extension(8300)};
    return gif;
  }());
  add("data-near-buffer-end", [] {
    // The first data byte 100 bytes before the end of the first 8,192-byte block.
    SeedGif gif = sized(64, 40, 7);
    gif.sub_block = 200;
    // The sum below is the offset of the first data byte: 13 for header and screen descriptor, 768
    // for the table, the comment, 10 for the image descriptor, 2 for code size and first sub-block
    // length. It stops at length 7267, offset 8092, so the 200-byte sub-block straddles 8192.
    std::size_t length = 1;
    while (13 + 768 + comment_extension(length).size() + 10 + 2 < 8192 - 100) ++length;
    gif.extensions = {comment_extension(length)};
    return gif;
  }());
  add("no-global-table", [] {
    SeedGif gif = sized(16, 16, 7);
    gif.global_table = false;
    return gif;
  }());
  add("local-table", [] {
    SeedGif gif = sized(8, 8, 3);
    gif.local_table = true;
    return gif;
  }());
  add("edge-1536", [] {
    SeedGif gif = sized(36, 3, 3);
    gif.screen_width = 1536;
    // 1500 + 36 = 1536, so the image ends exactly at that edge; the next seed is one column wider.
    gif.left = 1500;
    return gif;
  }());
  add("past-1536", [] {
    SeedGif gif = sized(37, 3, 3);
    gif.screen_width = 1537;
    gif.left = 1500;
    return gif;
  }());
  add("table-full-no-clear", [] {
    SeedGif gif = sized(96, 64, 7);
    for (std::size_t i = 0; i < gif.pixels.size(); ++i) gif.pixels[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    gif.clear_when_full = false;
    return gif;
  }());
  add("table-full-with-clear", [] {
    SeedGif gif = sized(96, 64, 7);
    for (std::size_t i = 0; i < gif.pixels.size(); ++i) gif.pixels[i] = static_cast<uint8_t>((i * 40503u) >> 8);
    return gif;
  }());
  add("no-clear-first", [] {
    SeedGif gif = sized(12, 12, 3);
    gif.clear_first = false;
    return gif;
  }());
  add("min-code-size-8-for-16-colours", [] {
    SeedGif gif = sized(30, 20, 3);
    // Set after sized has made the pixels, so they stay below 16 while codes start at 9 bits.
    gif.min_code_size = 8;
    return gif;
  }());
  add("min-code-size-1", [] {
    SeedGif gif = sized(40, 20, 0);
    gif.min_code_size = 1;
    return gif;
  }());
  add("cut-in-data", [] {
    SeedGif gif = sized(32, 32, 3);
    // Header, 16-colour table and descriptor, then 40 bytes: code size, one sub-block length and
    // 38 data bytes.
    gif.cut_to = 13 + 48 + 10 + 40;
    return gif;
  }());
  add("cut-in-header", [] {
    SeedGif gif = sized(8, 8, 3);
    gif.cut_to = 5;
    return gif;
  }());
  add("trailer-first", [] {
    SeedGif gif = sized(8, 8, 3);
    gif.cut_to = 13 + 48;  // header and colour table only
    return gif;
  }());
  // The cut removed the file's own trailer, so one is put back right behind the table. This must
  // directly follow its add, as it changes the last seed.
  seeds.back().file.push_back(0x3B);
  add("two-images", [] {
    SeedGif gif = sized(10, 10, 3);
    gif.second_image = true;
    return gif;
  }());
  add("taller-than-the-screen", [] {
    SeedGif gif = sized(64, 240, 3);
    gif.screen_height = 240;
    return gif;
  }());
  add("wide-planar-row", [] {
    SeedGif gif = sized(700, 2, 3);
    gif.screen_width = 700;
    return gif;
  }());
  return seeds;
}
