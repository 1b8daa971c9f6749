// SPDX-License-Identifier: MIT
#include "encode/load_target_palette.h"

#include "encode/palette_texts.h"

namespace encode {

void load_target_palette(screen::ScreenSurface& surface, int palette_number) {
  // The mode switch resets the palette, so the table is loaded after it.
  surface.set_graphics_mode();
  surface.load_palette(build_palette_table(palette_text(palette_number)));
}

}  // namespace encode
