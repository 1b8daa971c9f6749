// SPDX-License-Identifier: MIT
#pragma once
// The readers of the .DAT files: planar rows back into colour numbers, by the
// same layout the writers use.
#include <cstdint>
#include <span>
#include <vector>

#include "encode/planar_layout.h"

namespace encode {

// Colour numbers 0..15 of `layout.rows` rows of `layout.row_pixels` pixels,
// pixel (x, y) at row_pixels * y + x. `bytes` must hold layout.file_bytes().
std::vector<uint8_t> read_planar_rows(const PlanarLayout& layout, std::span<const uint8_t> bytes);

// A 320 x 200 screen (pixel (x, y) at 320 * y + x) as the writers read it for
// a file of `layout`: a full-screen file or one MOVING.DAT block fills the
// screen, FIXED.DAT its two bands (rows 16 and 33..199 stay 0).
std::vector<uint8_t> screen_of_planar_rows(const PlanarLayout& layout, std::span<const uint8_t> bytes);

}  // namespace encode
