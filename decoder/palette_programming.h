// SPDX-License-Identifier: MIT
#pragma once
// Programs the display palette from the global colour table in the palette
// buffer: the VGA DAC as one block, or the 16 EGA palette registers. Registers
// from the colour count upward are left alone.
#include "decoder/decode_context.h"

namespace decoder {

void program_palette(DecodeContext& ctx);

}  // namespace decoder
