// SPDX-License-Identifier: MIT
#pragma once
// Where an image's pixels must land in the 256-colour window when the decoder
// is given 320 bytes per row and the window (0,0)-(320,200): edges inclusive,
// every address modulo 65,536. A plain model to compare the decoder against.
#include <array>
#include <cstdint>
#include <vector>

namespace gif_test {

using Window = std::array<uint8_t, 65536>;

// `pixels` is width x height, row-major, in display order (not interlaced).
inline void place_on_screen(Window& window, const std::vector<uint8_t>& pixels, int width, int height, int left,
                            int top, int bytes_per_row = 320, int clip_right = 320, int clip_bottom = 200) {
  for (int row = 0; row < height; ++row) {
    const int y = top + row;
    if (y > clip_bottom) break;
    for (int column = 0; column < width; ++column) {
      const int x = left + column;
      if (x > clip_right) break;
      window[static_cast<uint16_t>(y * bytes_per_row + x)] = pixels[static_cast<std::size_t>(row * width + column)];
    }
  }
}

// The rows of an interlaced image in the order a GIF file stores them.
inline std::vector<int> interlaced_row_order(int height) {
  std::vector<int> order;
  const int first[4] = {0, 4, 2, 1};
  const int step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int row = first[pass]; row < height; row += step[pass]) order.push_back(row);
  }
  return order;
}

}  // namespace gif_test
