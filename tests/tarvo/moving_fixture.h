// SPDX-License-Identifier: MIT
#pragma once
// What the tarvo tests share: fixture pictures written as GIF files, the
// screen the decoder leaves for them, and MOVING.DAT's blocks computed
// straight from that screen, bit by bit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "encode/palette_texts.h"
#include "gif_builder.h"
#include "planar_reference.h"
#include "platform/dac_levels.h"
#include "screen_reference.h"
#include "temp_folder.h"

namespace tarvo_test {

using gif_test::Bytes;

// A picture of known pixels: colour of (x, y) at width * y + x.
struct Picture {
  int width = 0;
  int height = 0;
  Bytes pixels;
};

// Every pixel from a formula of its column and row.
template <typename Colour>
Picture picture(int width, int height, Colour colour) {
  Picture p{width, height, Bytes(static_cast<std::size_t>(width * height))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[static_cast<std::size_t>(width * y + x)] = static_cast<uint8_t>(colour(x, y));
  return p;
}

// Colours 0..15 of the sheet palette as a GIF's 8-bit table entries.
inline Bytes sheet_table() {
  const std::string_view text = encode::palette_texts[encode::sheet_palette_number];
  Bytes table;
  for (std::size_t i = 0; i < 16 * 4; ++i) {
    if (i % 4 == 3) continue;  // the fourth digit of each colour plays no part
    const char c = text[i];
    const int digit = c <= '9' ? c - '0' : c - 'A' + 10;
    table.push_back(platform::vga::dac_level_to_8bit(static_cast<uint8_t>(4 * digit)));
  }
  return table;
}

// The picture as a GIF file with a 256-colour table, whatever colours it
// uses; the first sixteen entries are the sheet's colours, so tarvo has
// nothing to warn about for pictures within colours 0..15. `grey` leaves the
// whole table a grey ramp.
inline std::string gif_bytes(const Picture& p, bool grey = false) {
  gif_test::GifFile gif =
      gif_test::image_of(p.pixels, static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height), 8);
  if (!grey) gif.table = sheet_table();
  const Bytes bytes = gif.make();
  return std::string(bytes.begin(), bytes.end());
}

inline void write_gif(const test_support::TempFolder& folder, const std::string& name, const Picture& p) {
  folder.write(name, gif_bytes(p));
}

// The 320 x 200 area after the picture is decoded onto an all-colour-0 screen.
inline gif_test::Window screen_after(const Picture& p) {
  gif_test::Window window{};
  gif_test::place_on_screen(window, p.pixels, p.width, p.height, 0, 0);
  return window;
}

inline gif_test::Window blank_screen() { return gif_test::Window{}; }

// The picture block of a screen, from the shared bit-by-bit planar reference.
inline std::string block_of(const gif_test::Window& screen) {
  planar_reference::Pixels pixels{};
  std::copy_n(screen.begin(), pixels.size(), pixels.begin());
  const planar_reference::Bytes block = planar_reference::expected_screen_block(pixels);
  return std::string(block.begin(), block.end());
}

inline std::string moving_dat_of(const gif_test::Window& first, const gif_test::Window& second,
                                 const gif_test::Window& third) {
  return block_of(first) + block_of(second) + block_of(third);
}

// Three fixture pictures of the whole screen, each unlike the others, all within colours 0..15.
inline Picture stripes() {
  return picture(320, 200, [](int x, int y) { return (x / 3 + y) % 16; });
}
inline Picture checks() {
  return picture(320, 200, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? 15 : (x * y) % 7; });
}
inline Picture diagonal() {
  return picture(320, 200, [](int x, int y) { return (x + 2 * y) % 13 + 1; });
}

}  // namespace tarvo_test
