// SPDX-License-Identifier: MIT
#pragma once
// The encoding of a whole 320 x 200 picture as 200 planar rows of 160 bytes,
// shared by the full-screen targets and the blocks of MOVING.DAT.
#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/screen_surface.h"

namespace encode {

inline constexpr std::size_t screen_row_bytes = 160;                       // 4 planes of 40 bytes
inline constexpr std::size_t screen_block_bytes = screen_row_bytes * 200;  // 32,000
using ScreenBlock = std::array<uint8_t, screen_block_bytes>;

// Reads the screen row by row from the top, each row left to right in groups
// of eight, and sets each group to `mark_colour` right after reading it, so the
// whole screen ends up in that colour. Byte 160 * y + 40 * p + g of `block`
// holds bit p of columns 8g..8g+7 of row y, column 8g in bit 7.
void encode_screen(screen::ScreenSurface& surface, int mark_colour, ScreenBlock& block);

}  // namespace encode
