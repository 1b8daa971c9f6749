// SPDX-License-Identifier: MIT
#include "decoder/gif_decoder.h"

#include <algorithm>

#include "decoder/critical_error_trap.h"
#include "decoder/decode_context.h"
#include "decoder/file_buffer.h"
#include "decoder/header_parser.h"
#include "decoder/library_state.h"
#include "decoder/lzw_decoder.h"
#include "decoder/palette_programming.h"
#include "decoder/row_output.h"
#include "host/zero_fill.h"

namespace decoder {
namespace {

constexpr uint16_t workspace_paragraphs = gif_workspace_bytes / 16;
static_assert(workspace_paragraphs == 1972);

constexpr uint16_t colour_limit_of_mode[3] = {16, 256, 256};

Status record_mode(DecoderControlBlock& control, uint16_t display_mode, uint16_t screen_offset, uint16_t bytes_per_row,
                   int16_t screen_right, int16_t screen_bottom) {
  if (display_mode > mode_unchained256) return {GIF_BAD_MODE};
  control.row_writer = display_mode;
  control.colour_limit = colour_limit_of_mode[display_mode];
  control.screen_offset = screen_offset;
  control.bytes_per_row = bytes_per_row;
  control.screen_right = screen_right;
  control.screen_bottom = screen_bottom;
  return status_ok;
}

Status record_palette(DecoderControlBlock& control, uint16_t palette_kind, uint16_t palette_off) {
  if (palette_kind > 1 || (palette_kind == 0 && control.colour_limit > 16)) return {GIF_BAD_PALETTE_KIND};
  control.palette_kind = static_cast<uint8_t>(palette_kind);
  control.palette_off = static_cast<uint8_t>(palette_off);
  return status_ok;
}

// Orders the edges, and clamps them to the screen; false when the window
// misses the screen or leaves nothing to draw. A screen limit below 0 clamps
// the window to an empty one (left 0, right below it), which would give the
// row writers a negative count: such a window is refused here, once.
bool normalise_clip_window(DecoderControlBlock& control, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (right < 0 || left > control.screen_right || bottom < 0 || top > control.screen_bottom) return false;
  control.clip_left = std::max<int16_t>(left, 0);
  control.clip_top = std::max<int16_t>(top, 0);
  control.clip_right = std::min(right, control.screen_right);
  control.clip_bottom = std::min(bottom, control.screen_bottom);
  return control.clip_left <= control.clip_right && control.clip_top <= control.clip_bottom;
}

// With the file open: fills the file buffer, reads the header up to the first
// image descriptor (the global colour table with it), programs the palette,
// then decodes the first image into the rows. Whatever happens here, the
// caller closes the file.
Status decode_open_file(DecodeContext& ctx) {
  Status status = fill_buffer(ctx);
  if (status.ok()) status = parse_header(ctx);
  if (!status.ok()) return status;
  program_palette(ctx);
  return decode_image(ctx);
}

}  // namespace

uint16_t gif_workspace_paragraphs() { return workspace_paragraphs; }

int16_t gif_last_error() { return library_state().last_error; }

bool gif_rows_complete(int16_t first_row, int16_t last_row) {
  return rows_handed_over(library_state().rows, first_row, last_row);
}

int16_t gif_decode(platform::Machine& machine, DecoderWorkspace* workspace, const char* name, uint16_t display_mode,
                   uint16_t screen_offset, uint16_t bytes_per_row, int16_t screen_right, int16_t screen_bottom,
                   int16_t clip_left, int16_t clip_top, int16_t clip_right, int16_t clip_bottom, int16_t origin_x,
                   int16_t origin_y, uint16_t palette_kind, uint16_t palette_off, uint8_t* palette_copy,
                   int16_t* colour_count) {
  LibraryState& state = library_state();
  const CriticalErrorTrap trap(machine.vectors);
  state.critical_error = 0;
  state.last_error = GIF_OK;
  state.rows = {};
  auto fail = [&](Status status) -> int16_t {
    state.last_error = status.code;
    return -1;
  };
  if (workspace == nullptr) return fail({GIF_UNSUPPORTED});

  host::zero_fill(workspace, gif_workspace_used);
  DecodeContext ctx{machine, *workspace, colour_count, palette_copy};
  DecoderControlBlock& control = workspace->control;

  Status status = record_mode(control, display_mode, screen_offset, bytes_per_row, screen_right, screen_bottom);
  if (status.ok()) status = record_palette(control, palette_kind, palette_off);
  if (!status.ok()) return fail(status);
  control.origin_x = origin_x;
  control.origin_y = origin_y;
  if (!normalise_clip_window(control, clip_left, clip_top, clip_right, clip_bottom)) return 0;

  status = open_file(ctx, name ? name : "");
  if (!status.ok()) return fail(status);
  status = decode_open_file(ctx);
  state.rows = row_progress(ctx);
  int16_t result = 0;
  if (!status.ok()) result = fail(status);
  // A failed close is reported, but does not undo a good decode.
  const Status closed = close_file(ctx);
  if (!closed.ok()) state.last_error = closed.code;
  return result;
}

}  // namespace decoder
