// SPDX-License-Identifier: MIT
#pragma once
// Puts the screen into the 320 x 200, 256-colour graphics mode and shows the
// palette of a target file, right before its picture is decoded.
#include "screen/screen_surface.h"

namespace encode {

// Afterwards the screen is clear, colours 0..15 are the palette's and 16..255
// black. A number outside 0..5 selects palette 3.
void load_target_palette(screen::ScreenSurface& surface, int palette_number);

}  // namespace encode
