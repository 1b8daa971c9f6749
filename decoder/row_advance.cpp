// SPDX-License-Identifier: MIT
#include "decoder/row_output.h"

#include <algorithm>

namespace decoder {
namespace {

// The four passes of an interlaced image, counted from the image top.
struct InterlacePass {
  uint8_t first_row;
  uint8_t step;
};
constexpr InterlacePass interlace_passes[4] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
constexpr uint8_t last_pass = 3;

// Rows this far down can never be seen (row + origin_y > 32,767 for any
// origin), so rows of a malformed file stop growing here instead of overflowing.
constexpr int32_t never_visible_row = 0x18000;

// The pass (0..3) that image row `offset` (counted from the image top) belongs to.
uint8_t pass_of(int32_t offset) {
  if (offset % 8 == 0) return 0;
  if (offset % 8 == 4) return 1;
  if (offset % 4 == 2) return 2;
  return 3;
}

}  // namespace

RowProgress row_progress(DecodeContext& ctx) {
  const DecoderControlBlock& control = ctx.control();
  RowProgress progress;
  progress.image_data = control.initial_width != 0;
  progress.top = control.image_top;
  progress.bottom = ctx.image_bottom;
  progress.origin_y = control.origin_y;
  progress.interlaced = control.interlaced != 0;
  progress.pass = control.interlace_pass;
  progress.next_row = ctx.current_row;
  return progress;
}

bool rows_handed_over(const RowProgress& progress, int32_t first, int32_t last) {
  if (!progress.image_data) return false;
  // The image rows that land on screen rows first..last.
  const int32_t from = std::max(first - progress.origin_y, progress.top);
  const int32_t to = std::min(last - progress.origin_y, progress.bottom - 1);
  if (from > to) return true;
  // Rows go over in file order: top down, or pass by pass, each pass top down.
  if (!progress.interlaced) return progress.next_row > to;
  for (int32_t row = from; row <= to; ++row) {
    const uint8_t pass = pass_of(row - progress.top);
    if (pass > progress.pass || (pass == progress.pass && row >= progress.next_row)) return false;
  }
  return true;
}

bool advance_row(DecodeContext& ctx) {
  DecoderControlBlock& control = ctx.control();
  bool stop = false;
  if (!control.interlaced) {
    ++ctx.current_row;
    // The image's height is not consulted: data past it keep going down.
    stop = ctx.current_row + control.origin_y > control.clip_bottom;
  } else {
    ctx.current_row += control.interlace_step;
    // Passes whose first row lies at or below the bottom are passed over;
    // after the last pass, rows go on below the image two apart.
    while (ctx.current_row >= ctx.image_bottom && control.interlace_pass < last_pass) {
      const InterlacePass& pass = interlace_passes[++control.interlace_pass];
      ctx.current_row = control.image_top + pass.first_row;
      control.interlace_step = pass.step;
    }
  }
  if (ctx.current_row > never_visible_row) ctx.current_row = never_visible_row;
  control.current_row = static_cast<uint16_t>(ctx.current_row);
  return stop;
}

}  // namespace decoder
