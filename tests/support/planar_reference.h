// SPDX-License-Identifier: MIT
#pragma once
// The planar layout of the game's files computed straight from pixels, bit by
// bit, as an independent expectation for the writers and the programs.
#include <array>
#include <cstdint>
#include <vector>

namespace planar_reference {

using Bytes = std::vector<uint8_t>;
using Pixels = std::array<uint8_t, 320 * 200>;  // colour of (x, y) at 320 * y + x

inline uint8_t pixel(const Pixels& pixels, int x, int y) { return pixels[static_cast<std::size_t>(320 * y + x)]; }

// Bit p of the colours of columns x..x+7 of row y, column x in bit 7.
inline uint8_t plane_byte(const Pixels& pixels, int x, int y, int p) {
  unsigned byte = 0;
  for (int k = 0; k < 8; ++k) byte |= ((pixel(pixels, x + k, y) >> p) & 1u) << (7 - k);
  return static_cast<uint8_t>(byte);
}

// 200 rows of 4 planes of 40 bytes.
inline Bytes expected_screen_block(const Pixels& pixels) {
  Bytes bytes;
  for (int y = 0; y < 200; ++y)
    for (int p = 0; p < 4; ++p)
      for (int g = 0; g < 40; ++g) bytes.push_back(plane_byte(pixels, 8 * g, y, p));
  return bytes;
}

// 16 rows of 4 planes of 80 bytes; bytes 40..79 of a plane come from row r + 17.
inline Bytes expected_strip(const Pixels& pixels) {
  Bytes bytes;
  for (int r = 0; r < 16; ++r)
    for (int p = 0; p < 4; ++p)
      for (int j = 0; j < 80; ++j) bytes.push_back(plane_byte(pixels, 8 * (j % 40), j < 40 ? r : r + 17, p));
  return bytes;
}

// A picture using every colour number 0..255, bytes 10, 13 and 26 among its planes.
inline Pixels busy_picture() {
  Pixels pixels{};
  uint32_t state = 12345;
  for (auto& p : pixels) {
    state = state * 1103515245u + 12345u;
    p = static_cast<uint8_t>(state >> 16);
  }
  return pixels;
}

}  // namespace planar_reference
