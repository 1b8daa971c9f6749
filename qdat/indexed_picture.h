// SPDX-License-Identifier: MIT
#pragma once
// A picture as qdat writes it out and reads it in: colour numbers and the
// colour table of its file, in the DAC's 6-bit levels.
#include <cstdint>
#include <vector>

#include "platform/vga_adapter.h"

namespace qdat {

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;                      // colour number of (x, y) at width * y + x
  std::vector<platform::vga::DacRegister> palette;  // the file's colour table, 0..256 entries
  bool interlaced = false;

  uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(width * y + x)]; }
};

}  // namespace qdat
