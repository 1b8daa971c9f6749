// SPDX-License-Identifier: MIT
#pragma once
// Where a finished row of the row buffer goes: clipped against the window,
// written by the mode's row writer, then the current row moves on in file or
// interlaced order.
#include "decoder/decode_context.h"
#include "decoder/library_state.h"

namespace decoder {

// Draws the row and advances the current row. True when no later row can be
// visible, so the decode may stop (non-interlaced images only).
bool hand_over_row(DecodeContext& ctx);

// Moves the current row on; true when the decode may stop.
bool advance_row(DecodeContext& ctx);

// Where the decode has got to in the image's rows.
RowProgress row_progress(DecodeContext& ctx);

// True when every image row that lands on a screen row first..last was
// handed over (drawn where the window shows it).
bool rows_handed_over(const RowProgress& progress, int32_t first, int32_t last);

}  // namespace decoder
