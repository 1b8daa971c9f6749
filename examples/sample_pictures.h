// SPDX-License-Identifier: MIT
#pragma once
// The sample pictures a newcomer can convert at once: a test card for the
// full-screen targets and a two-band strip for FIXED.DAT, both in the game's
// 16 colours.
#include "examples/gif_writer.h"

namespace examples {

// 320 x 200: a colour-15 frame, the sixteen colours as bars, and a
// checkerboard of 8 x 8 squares so every plane byte changes along a row.
Picture test_card();

// 320 x 200: the 640 x 16 strip of FIXED.DAT as two bands, its left half in
// rows 0..15 and its right half in rows 17..32; row 16 and the rest stay 0.
Picture two_band_strip();

// Pixel x (0..639) of strip row r (0..15) as two_band_strip draws it.
uint8_t strip_pixel(int x, int r);

}  // namespace examples
