// SPDX-License-Identifier: MIT
#pragma once
// The planar rows every .DAT file is made of, for the writers and the readers
// alike: a row of N pixels is four plane blocks of N / 8 bytes, block p
// holding bit p of each pixel's colour number, the leftmost of eight pixels
// in bit 7 of its byte. FIXED.DAT's 640-pixel rows are drawn on the 320-pixel
// screen as two bands: the left half in rows 0..15, the right in rows 17..32.
#include <array>
#include <cstddef>
#include <cstdint>

namespace encode {

struct PlanarLayout {
  int row_pixels;  // a multiple of 8
  int rows;

  constexpr std::size_t plane_bytes() const { return static_cast<std::size_t>(row_pixels / 8); }
  constexpr std::size_t row_bytes() const { return 4 * plane_bytes(); }
  constexpr std::size_t file_bytes() const { return row_bytes() * static_cast<std::size_t>(rows); }
  // Offset of byte `group` (pixels 8 * group .. 8 * group + 7) of plane `plane` in row `row`.
  constexpr std::size_t offset(int row, int plane, int group) const {
    return static_cast<std::size_t>(row) * row_bytes() + static_cast<std::size_t>(plane) * plane_bytes() +
           static_cast<std::size_t>(group);
  }
};

inline constexpr PlanarLayout screen_planar_layout{320, 200};  // full-screen files, MOVING.DAT blocks
inline constexpr PlanarLayout strip_planar_layout{640, 16};    // FIXED.DAT

// Where pixel x (0..639) of FIXED.DAT's row r (0..15) is on the screen.
struct ScreenPoint {
  int x;
  int y;
  friend constexpr bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};
inline constexpr int strip_band_width = 320;
inline constexpr int strip_second_band_row = 17;
constexpr ScreenPoint strip_point_on_screen(int x, int r) {
  return x < strip_band_width ? ScreenPoint{x, r} : ScreenPoint{x - strip_band_width, r + strip_second_band_row};
}

// The eight colour numbers (0..15, leftmost first) that one byte of each of
// the four planes hold: the reverse of pack_group.
std::array<uint8_t, 8> unpack_group(uint8_t plane0, uint8_t plane1, uint8_t plane2, uint8_t plane3);

}  // namespace encode
