#include "encode/planar_group.h"

#include "encode/bit_text.h"

namespace encode {

PlaneBytes pack_group(const PixelGroup& colours) {
  std::array<BitText, 8> bits;
  for (std::size_t k = 0; k < bits.size(); ++k) bits[k] = to_bit_text(colours[k]);

  PlaneBytes planes{};
  for (std::size_t p = 0; p < planes.size(); ++p) {
    // Character 4 of a bit text is bit 0 of its colour, character 1 is bit 3.
    char plane_text[8];
    for (std::size_t k = 0; k < bits.size(); ++k) plane_text[k] = bits[k].at(4 - p);
    planes[p] = static_cast<uint8_t>(bit_text_value(std::string_view(plane_text, 8)));
  }
  return planes;
}

}  // namespace encode
