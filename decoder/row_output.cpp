// SPDX-License-Identifier: MIT
#include "decoder/row_output.h"

#include "decoder/row_writers.h"

namespace decoder {
namespace {

// Clips the current row against the window (inclusive, signed edges) and
// hands its visible pixels to the mode's writer.
void draw_row(DecodeContext& ctx) {
  const DecoderControlBlock& control = ctx.control();
  const int32_t y = ctx.current_row + control.origin_y;
  if (y < control.clip_top || y > control.clip_bottom) return;
  int32_t first = control.row_start + control.origin_x;
  int32_t last = first + control.image_width - 1;
  if (first > control.clip_right || last < control.clip_left) return;
  const uint8_t* pixels = ctx.workspace.row_buffer + control.row_start;
  if (first < control.clip_left) {
    pixels += control.clip_left - first;
    first = control.clip_left;
  }
  if (last > control.clip_right) last = control.clip_right;
  row_writer(control.row_writer)(ctx, y, first, pixels, last - first + 1);
  ctx.machine.vga.picture_changed();
}

}  // namespace

bool hand_over_row(DecodeContext& ctx) {
  draw_row(ctx);
  return advance_row(ctx);
}

}  // namespace decoder
