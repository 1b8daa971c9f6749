// SPDX-License-Identifier: MIT
#include "encode/planar_layout.h"

namespace encode {

// Turns four plane bytes back into eight colour numbers, taking pixel k from bit 7 - k of each
// plane: planes 0x80, 0, 0x80, 0 make the leftmost pixel 5.
std::array<uint8_t, 8> unpack_group(uint8_t plane0, uint8_t plane1, uint8_t plane2, uint8_t plane3) {
  const uint8_t planes[4] = {plane0, plane1, plane2, plane3};
  std::array<uint8_t, 8> colours{};
  for (int k = 0; k < 8; ++k) {
    unsigned colour = 0;
    for (unsigned p = 0; p < 4; ++p) colour |= ((planes[p] >> (7 - k)) & 1u) << p;
    colours[static_cast<std::size_t>(k)] = static_cast<uint8_t>(colour);
  }
  return colours;
}

}  // namespace encode
