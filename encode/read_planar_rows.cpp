// SPDX-License-Identifier: MIT
#include "encode/read_planar_rows.h"

#include "screen/screen_surface.h"

namespace encode {

// Decodes planar bytes into one colour number per byte, eight pixels at a time through
// unpack_group, then places those rows on a screen-sized picture. screen_of_planar_rows builds on
// read_planar_rows, so both treat short input alike.
std::vector<uint8_t> read_planar_rows(const PlanarLayout& layout, std::span<const uint8_t> bytes) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(layout.row_pixels) * static_cast<std::size_t>(layout.rows));
  // Input that is too short gives a full-size picture of zeros, not an error or a shorter vector;
  // the indexing below relies on this check.
  if (bytes.size() < layout.file_bytes()) return pixels;
  const int groups = layout.row_pixels / 8;
  for (int y = 0; y < layout.rows; ++y) {
    for (int g = 0; g < groups; ++g) {
      const std::array<uint8_t, 8> colours = unpack_group(bytes[layout.offset(y, 0, g)], bytes[layout.offset(y, 1, g)],
                                                          bytes[layout.offset(y, 2, g)], bytes[layout.offset(y, 3, g)]);
      uint8_t* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.row_pixels) +
                     static_cast<std::size_t>(8 * g);
      for (std::size_t k = 0; k < colours.size(); ++k) out[k] = colours[k];
    }
  }
  return pixels;
}

std::vector<uint8_t> screen_of_planar_rows(const PlanarLayout& layout, std::span<const uint8_t> bytes) {
  const std::vector<uint8_t> rows = read_planar_rows(layout, bytes);
  std::vector<uint8_t> screen_pixels(static_cast<std::size_t>(screen::width * screen::height));
  for (int y = 0; y < layout.rows; ++y) {
    for (int x = 0; x < layout.row_pixels; ++x) {
      // Full-screen rows map onto themselves; FIXED.DAT's split into its two bands.
      const ScreenPoint at = layout.row_pixels == screen::width ? ScreenPoint{x, y} : strip_point_on_screen(x, y);
      // Drops pixels of a layout larger than the screen, which would index past the vector.
      if (at.x >= screen::width || at.y >= screen::height) continue;
      // Strip pixel 325 of row 2 lands at (5, 19): rows[1605] goes to screen_pixels[6085].
      screen_pixels[static_cast<std::size_t>(screen::width * at.y + at.x)] =
          rows[static_cast<std::size_t>(layout.row_pixels * y + x)];
    }
  }
  return screen_pixels;
}

}  // namespace encode
