// SPDX-License-Identifier: MIT
#include "encode/reference/planar_group.h"

#include "encode/reference/bit_text.h"

namespace encode::reference {

PlaneBytes pack_group(const PixelGroup& colours) {
  // plane_text[p] joins character 4 - p of the eight bit texts: character 4
  // is bit 0 of a colour, character 1 bit 3.
  char plane_text[4][8];
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const BitText bits = to_bit_text(colours[k]);
    for (std::size_t p = 0; p < 4; ++p) plane_text[p][k] = bits.at(4 - p);
  }
  PlaneBytes planes{};
  for (std::size_t p = 0; p < planes.size(); ++p) {
    planes[p] = static_cast<uint8_t>(bit_text_value(std::string_view(plane_text[p], 8)));
  }
  return planes;
}

}  // namespace encode::reference
