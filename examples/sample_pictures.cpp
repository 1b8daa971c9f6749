// SPDX-License-Identifier: MIT
#include "examples/sample_pictures.h"

namespace examples {
namespace {

constexpr int width = 320;
constexpr int height = 200;

// The frame test comes first, so edge pixels are 15 even where a bar or square would reach them.
uint8_t card_pixel(int x, int y) {
  if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return 15;
  if (y >= 20 && y < 120) return static_cast<uint8_t>(x / 20);  // sixteen bars of 20 columns
  // Squares alternate with the parity of the sum: at y = 136, x = 8 gives 1 + 17, even, colour 1,
  // and x = 16 gives 2 + 17, odd, colour 12.
  if (y >= 130 && y < 190) return ((x / 8) + (y / 8)) % 2 ? 12 : 1;
  return 0;
}

}  // namespace

// With r = 3, x = 35 lies on the diagonal (35 % 16 = 3) and is 0, while x = 36 in tile 2 gets
// colour 3.
uint8_t strip_pixel(int x, int r) {
  // Forty 16 x 16 tiles in colours 1..15, each crossed by a diagonal in colour 0.
  const int tile = x / 16;
  if (x % 16 == r) return 0;
  return static_cast<uint8_t>(1 + tile % 15);
}

Picture test_card() {
  Picture picture{width, height, std::vector<uint8_t>(width * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.pixels[static_cast<std::size_t>(width * y + x)] = card_pixel(x, y);
  return picture;
}

Picture two_band_strip() {
  Picture picture{width, height, std::vector<uint8_t>(width * height)};
  for (int r = 0; r < 16; ++r) {
    for (int x = 0; x < width; ++x) {
      picture.pixels[static_cast<std::size_t>(width * r + x)] = strip_pixel(x, r);
      // x + width turns the column into 320..639 of the strip.
      picture.pixels[static_cast<std::size_t>(width * (r + 17) + x)] = strip_pixel(x + width, r);
    }
  }
  return picture;
}

}  // namespace examples
