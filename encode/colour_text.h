// SPDX-License-Identifier: MIT
#pragma once
// Colours as users read them: "#RRGGBB", each 6-bit DAC level widened to 8 bits.
#include <string>

#include "platform/vga_adapter.h"
#include "screen/screen_surface.h"

namespace encode {

// The DAC colour of a packed palette entry (red + 256 * green + 65536 * blue).
platform::vga::DacRegister dac_colour(screen::PackedColour packed);

// "#A80000" style, upper-case hexadecimal digits.
std::string colour_hex(const platform::vga::DacRegister& colour);

using DacColours = std::array<platform::vga::DacRegister, 256>;

// The colours the adapter's colour registers show now.
DacColours dac_colours(const platform::vga::VgaAdapter& vga);

// The colours a target's palette number shows: entries 0..15 the palette's, the rest black.
DacColours target_colours(int palette_number);

}  // namespace encode
