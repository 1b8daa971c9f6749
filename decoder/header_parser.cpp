// SPDX-License-Identifier: MIT
#include "decoder/header_parser.h"

#include <cstring>

#include "decoder/file_buffer.h"

namespace decoder {
namespace {

// Walks the front of a GIF file in file order, taking bytes through the file buffer and storing
// what it learns in the control block. Each step starts at the byte where the one before stopped,
// and the first failure ends the walk. The mode's colour limit must be recorded beforehand, and
// flags are only ever set here, so the control block must start out zeroed.
constexpr uint8_t extension_introducer = 0x21;
constexpr uint8_t image_introducer = 0x2C;
constexpr uint8_t table_present = 0x80;  // in both packed bytes
constexpr uint8_t interlaced_flag = 0x40;

Status skip_bytes(DecodeContext& ctx, unsigned count) {
  uint8_t ignored = 0;
  for (unsigned i = 0; i < count; ++i) {
    const Status status = take_byte(ctx, ignored);
    if (!status.ok()) return status;
  }
  return status_ok;
}

// A file shorter than three bytes fails with GIF_END_OF_FILE rather than GIF_NOT_GIF.
Status read_signature(DecodeContext& ctx) {
  uint8_t signature[3] = {};
  for (uint8_t& byte : signature) {
    const Status status = take_byte(ctx, byte);
    if (!status.ok()) return status;
  }
  if (signature[0] != 'G' || signature[1] != 'I' || signature[2] != 'F') return {GIF_NOT_GIF};
  return skip_bytes(ctx, 3);  // the version: both published ones read alike
}

Status read_screen_descriptor(DecodeContext& ctx) {
  DecoderControlBlock& control = ctx.control();
  uint8_t packed = 0;
  Status status = take_word(ctx, control.screen_width);
  if (status.ok()) status = take_word(ctx, control.screen_height);
  if (status.ok()) status = take_byte(ctx, packed);
  if (!status.ok()) return status;
  const bool has_table = packed & table_present;
  if (!has_table) control.no_global_table = 0xFF;
  // The size field counts even when the table is absent.
  control.colour_count = static_cast<uint16_t>(2u << (packed & 7));
  // A packed byte of 0x03 gives 2 << 3 = 16 colours and no table, so the caller receives -16. The
  // limit is tested first, so a refused picture leaves the caller's count unwritten.
  if (control.colour_count > control.colour_limit) return {GIF_TOO_MANY_COLOURS};
  if (ctx.colour_count) {
    const auto count = static_cast<int16_t>(control.colour_count);
    *ctx.colour_count = has_table ? count : static_cast<int16_t>(-count);
  }
  status = take_byte(ctx, control.background_index);
  if (status.ok()) status = skip_bytes(ctx, 1);  // pixel aspect ratio
  return status;
}

Status read_global_table(DecodeContext& ctx) {
  DecoderControlBlock& control = ctx.control();
  if (control.no_global_table) return status_ok;
  // At most 3 * 256 = 768 bytes, exactly the size of the palette buffer.
  const unsigned size = 3u * control.colour_count;
  for (unsigned i = 0; i < size; ++i) {
    const Status status = take_byte(ctx, ctx.workspace.palette[i]);
    if (!status.ok()) return status;
  }
  // Copied only once the whole table has been read, so a truncated file leaves the caller's buffer
  // untouched.
  if (ctx.palette_copy) std::memcpy(ctx.palette_copy, ctx.workspace.palette, size);
  return status_ok;
}

// Skips extensions up to the image descriptor; anything else where a block
// must begin (the trailer included) means there is no image to show.
Status find_image(DecodeContext& ctx) {
  for (;;) {
    uint8_t introducer = 0;
    Status status = take_byte(ctx, introducer);
    if (!status.ok()) return status;
    if (introducer == image_introducer) return status_ok;
    if (introducer != extension_introducer) return {GIF_UNSUPPORTED};
    status = skip_bytes(ctx, 1);  // the label
    // The starting 1 only lets the loop begin. Each round reads a count byte and skips that many
    // data bytes: 4, four bytes, 0 skips one sub-block and ends at the zero count.
    for (uint8_t count = 1; status.ok() && count != 0;) {
      status = take_byte(ctx, count);
      if (status.ok()) status = skip_bytes(ctx, count);
    }
    if (!status.ok()) return status;
  }
}

Status read_image_descriptor(DecodeContext& ctx) {
  DecoderControlBlock& control = ctx.control();
  uint16_t left = 0;
  uint8_t packed = 0;
  Status status = take_word(ctx, left);
  if (status.ok()) status = take_word(ctx, control.image_top);
  if (status.ok()) status = take_word(ctx, control.image_width);
  if (status.ok()) status = take_word(ctx, control.image_height);
  if (!status.ok()) return status;
  // The image must end within the row buffer; an empty image has no rows to
  // hand over and would leave the row logic without an end.
  if (left + control.image_width > static_cast<int>(row_buffer_size)) return {GIF_UNSUPPORTED};
  if (control.image_width == 0 || control.image_height == 0) return {GIF_UNSUPPORTED};
  // The sum was tested as an int, so left 60,000 with width 10,000 was refused instead of wrapping
  // to 4,464. Left 1,500 with width 36 just fits.
  control.row_start = left;
  control.row_end = static_cast<uint16_t>(left + control.image_width);
  // Top 65,000 and height 1,000 give 66,000 here, but 464 in the 16-bit field below.
  ctx.image_bottom = control.image_top + control.image_height;
  control.image_bottom = static_cast<uint16_t>(ctx.image_bottom);

  status = take_byte(ctx, packed);
  if (!status.ok()) return status;
  // A local table would lie before the code size byte, and decode_image would take its first
  // colour byte for that size.
  if (packed & table_present) return {GIF_UNSUPPORTED};
  if (packed & interlaced_flag) {
    control.interlaced = 0xFF;
    control.interlace_pass = 0;
    control.interlace_step = 8;
  }
  return status_ok;
}

}  // namespace

// On success the next unread byte is the minimum code size, which decode_image takes first.
Status parse_header(DecodeContext& ctx) {
  Status status = read_signature(ctx);
  if (status.ok()) status = read_screen_descriptor(ctx);
  if (status.ok()) status = read_global_table(ctx);
  if (status.ok()) status = find_image(ctx);
  if (status.ok()) status = read_image_descriptor(ctx);
  return status;
}

}  // namespace decoder
