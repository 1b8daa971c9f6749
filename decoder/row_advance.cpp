#include "decoder/row_output.h"

namespace gif {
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

}  // namespace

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

}  // namespace gif
