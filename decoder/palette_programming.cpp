// SPDX-License-Identifier: MIT
#include "decoder/palette_programming.h"

namespace decoder {
namespace {

enum PaletteKind : uint8_t { ega_registers = 0, vga_dac = 1 };

// The EGA rgbRGB value of an 8-bit colour: the two top bits of each component.
uint8_t ega_value(const uint8_t* rgb) {
  struct Bits {
    uint8_t high, low;  // value for bit 7, for bit 6
  };
  static constexpr Bits component_bits[3] = {{0x04, 0x20}, {0x02, 0x10}, {0x01, 0x08}};  // red, green, blue
  uint8_t value = 0;
  for (int c = 0; c < 3; ++c) {
    if (rgb[c] & 0x80) value |= component_bits[c].high;
    if (rgb[c] & 0x40) value |= component_bits[c].low;
  }
  return value;
}

}  // namespace

void program_palette(DecodeContext& ctx) {
  DecoderControlBlock& control = ctx.control();
  if (control.palette_off != 0 || control.no_global_table) return;
  uint8_t* palette = ctx.workspace.palette;
  const unsigned count = control.colour_count;
  platform::vga::VgaAdapter& vga = ctx.machine.vga;
  if (control.palette_kind == vga_dac) {
    // The DAC takes 6-bit levels; the caller's copy was made before this shift.
    for (unsigned i = 0; i < 3 * count; ++i) palette[i] >>= 2;
    vga.set_dac_block(0, count, palette);
  } else {
    for (unsigned i = 0; i < count; ++i) vga.set_palette_register(i, ega_value(palette + 3 * i));
  }
}

}  // namespace decoder
