#pragma once
// Where a finished row of the row buffer goes: clipped against the window,
// written by the mode's row writer, then the current row moves on in file or
// interlaced order.
#include "decoder/decode_context.h"

namespace gif {

// Draws the row and advances the current row. True when no later row can be
// visible, so the decode may stop (non-interlaced images only).
bool hand_over_row(DecodeContext& ctx);

// Moves the current row on; true when the decode may stop.
bool advance_row(DecodeContext& ctx);

}  // namespace gif
