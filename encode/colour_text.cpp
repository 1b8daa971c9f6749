// SPDX-License-Identifier: MIT
#include "encode/colour_text.h"

#include <cstdio>

#include "encode/palette_texts.h"
#include "platform/dac_levels.h"

namespace encode {

// Turns packed palette entries and live DAC registers into 6-bit colour triples, and triples into
// text. target_colours sends a palette text through build_palette_table and dac_colour, so its
// result can be compared entry by entry with that of dac_colours.
platform::vga::DacRegister dac_colour(screen::PackedColour packed) {
  return {static_cast<uint8_t>(packed & 63), static_cast<uint8_t>((packed >> 8) & 63),
          static_cast<uint8_t>((packed >> 16) & 63)};
}

std::string colour_hex(const platform::vga::DacRegister& colour) {
  // Seven characters and the terminating zero: each level, widened to 8 bits, takes exactly two
  // digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", platform::vga::dac_level_to_8bit(colour.red),
                platform::vga::dac_level_to_8bit(colour.green), platform::vga::dac_level_to_8bit(colour.blue));
  return text;
}

DacColours dac_colours(const platform::vga::VgaAdapter& vga) {
  DacColours colours{};
  for (std::size_t k = 0; k < colours.size(); ++k) colours[k] = vga.dac[k];
  return colours;
}

DacColours target_colours(int palette_number) {
  const screen::PaletteTable table = build_palette_table(palette_text(palette_number));
  DacColours colours{};
  for (std::size_t k = 0; k < table.size(); ++k) colours[k] = dac_colour(table[k]);
  return colours;
}

}  // namespace encode
