// SPDX-License-Identifier: MIT
#pragma once
// The three row writers, one per display mode. Each puts `count` (at least 1)
// visible pixels of one row on screen row `y` from screen column `x` on.
// Row addresses are (y * bytes_per_row + screen_offset) modulo 65,536, and
// every byte address wraps within the 64 KiB window.
#include <cstdint>

#include "decoder/decode_context.h"

namespace decoder {

using RowWriter = void (*)(DecodeContext& ctx, int32_t y, int32_t x, const uint8_t* pixels, int32_t count);

// 0: 16-colour planar (map mask, bit mask and latches), 1: 256-colour linear,
// 2: 256-colour unchained (one plane per column mod 4).
RowWriter row_writer(uint16_t display_mode);

// The most whole bytes a 16-colour row may have: one staging row's worth.
constexpr int32_t planar16_max_whole_bytes = 80;

}  // namespace decoder
