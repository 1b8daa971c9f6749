// SPDX-License-Identifier: MIT
#pragma once
// Counting the colour numbers of a screen row, for the picture check: game
// art is mostly areas of one colour, so a block of pixels of one colour
// counts at once and only mixed blocks are counted pixel by pixel.
#include <array>
#include <cstdint>
#include <span>

#include "encode/vector_path.h"
#include "screen/screen_surface.h"

namespace encode {

using NumberCounts = std::array<long, 256>;  // pixels per colour number

// Adds each pixel of `row` to the count of its number, along `path` (one
// that vector_path_available allows).
void count_numbers(std::span<const uint8_t, screen::width> row, NumberCounts& counts, VectorPath path);

}  // namespace encode
