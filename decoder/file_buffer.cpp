// SPDX-License-Identifier: MIT
#include "decoder/file_buffer.h"

#include <cstring>
#include <string_view>

#include "decoder/library_state.h"

namespace decoder {

// Moves the file's bytes through the workspace buffer and turns DOS failures into status codes.
// Opening, reading and closing all pass their result through one check, which looks at the
// recorded critical error first. The read position and the count of bytes left, both in the
// control block, are shared by the header readers and the top-up, so they must change together.
Status check_dos_call(DecodeContext& ctx, const platform::dos::DosResult& result) {
  LibraryState& state = library_state();
  if (state.critical_error != 0) {
    const auto code = static_cast<int16_t>(state.critical_error);
    // Cleared once reported, or the next successful call, such as the close, would fail with the
    // same code.
    state.critical_error = 0;
    return {code};
  }
  if (!result.ok()) {
    return {static_cast<int16_t>(GIF_DOS_ERROR_BASE + ctx.machine.dos.extended_error())};
  }
  return status_ok;
}

Status open_file(DecodeContext& ctx, const char* name) {
  const platform::dos::DosResult result = ctx.machine.dos.open(std::string_view(name), platform::dos::OpenAccess::read);
  const Status status = check_dos_call(ctx, result);
  if (status.ok()) ctx.control().file_handle = result.value;
  return status;
}

Status close_file(DecodeContext& ctx) { return check_dos_call(ctx, ctx.machine.dos.close(ctx.control().file_handle)); }

// Reads into the buffer from `offset` on and returns the number of bytes read.
static Status read_into_buffer(DecodeContext& ctx, uint16_t offset, uint16_t& count) {
  const platform::dos::DosResult result = ctx.machine.dos.read(ctx.control().file_handle, ctx.bytes() + offset, count);
  const Status status = check_dos_call(ctx, result);
  if (!status.ok()) return status;
  // The stand-in never reads more than asked; a bad count must not run past the buffer.
  count = result.value < count ? result.value : count;
  // Reading nothing is not a failure here: the status stays good, and take_byte reports the end
  // only when a further byte is asked for.
  if (count == 0) ctx.control().end_of_file = 0xFF;
  return status_ok;
}

Status fill_buffer(DecodeContext& ctx) {
  DecoderControlBlock& control = ctx.control();
  uint16_t count = file_buffer_size;
  const Status status = read_into_buffer(ctx, file_buffer_offset, count);
  if (!status.ok()) return status;
  control.read_position = file_buffer_offset;
  control.bytes_left = count;
  return status_ok;
}

Status take_byte(DecodeContext& ctx, uint8_t& byte) {
  DecoderControlBlock& control = ctx.control();
  if (control.bytes_left == 0) return {GIF_END_OF_FILE};
  byte = ctx.bytes()[control.read_position++];
  // The refill comes right after the last byte is taken, so the file's final byte is still
  // delivered with a good status. If this read fails, the call fails although `byte` is already
  // set.
  if (--control.bytes_left == 0) return fill_buffer(ctx);
  return status_ok;
}

Status take_word(DecodeContext& ctx, uint16_t& word) {
  uint8_t low = 0;
  uint8_t high = 0;
  Status status = take_byte(ctx, low);
  if (status.ok()) status = take_byte(ctx, high);
  word = static_cast<uint16_t>(low | high << 8);
  return status;
}

Status top_up_if_low(DecodeContext& ctx) {
  DecoderControlBlock& control = ctx.control();
  if (file_buffer_end - control.read_position > top_up_room) return status_ok;
  uint8_t* bytes = ctx.bytes();
  const uint16_t moved = control.bytes_left;
  // The carry byte lies directly before the file buffer, so after the move the address one below
  // the read position still holds this byte.
  ctx.workspace.carry_byte = bytes[control.read_position - 1];
  std::memmove(bytes + file_buffer_offset, bytes + control.read_position, moved);
  control.read_position = file_buffer_offset;
  uint16_t count = file_buffer_size - moved;
  const Status status = read_into_buffer(ctx, file_buffer_offset + moved, count);
  // With 300 bytes moved, up to 7,892 more are read behind them; if that read fails, the 300 still
  // count as valid.
  control.bytes_left = moved + (status.ok() ? count : 0);
  return status;
}

}  // namespace decoder
