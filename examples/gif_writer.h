// SPDX-License-Identifier: MIT
#pragma once
// Writes an indexed picture as a GIF file (through encode's giflib writer),
// for the sample pictures and the test fixtures.
#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen_surface.h"

namespace examples {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // colour number of (x, y) at width * y + x
  uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(width * y + x)]; }
};

// A global colour table of `colours` entries (a power of two, 2..256) taken
// from `palette` (6-bit levels, widened to 8 bits). Gives an empty text when
// the file was written, else the reason.
std::string write_gif(const std::string& host_path, const Picture& picture, const screen::PaletteTable& palette,
                      int colours = 16);

}  // namespace examples
