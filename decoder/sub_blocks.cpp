// SPDX-License-Identifier: MIT
#include "decoder/sub_blocks.h"

#include "decoder/file_buffer.h"

namespace decoder {

SubBlock start_sub_block(DecodeContext& ctx, uint8_t count) {
  DecoderControlBlock& control = ctx.control();
  const Status status = top_up_if_low(ctx);
  uint8_t* position = ctx.bytes() + control.read_position;
  if (!status.ok()) return {position, 0, DataEnd::read_failed, status};
  // A sub-block lies whole in the buffer unless the file ends inside it.
  if (count > control.bytes_left) return {position, control.bytes_left, DataEnd::end_of_file, status_ok};
  return {position, count, DataEnd::next_count, status_ok};
}

SubBlock finish_sub_block(DecodeContext& ctx, uint8_t* position, DataEnd end) {
  DecoderControlBlock& control = ctx.control();
  uint8_t* bytes = ctx.bytes();
  const auto offset = static_cast<uint16_t>(position - bytes);
  control.bytes_left = static_cast<uint16_t>(control.bytes_left - (offset - control.read_position));
  control.read_position = offset;
  // The count byte is needed only if the decode goes on to take a data byte.
  if (end != DataEnd::next_count || control.bytes_left == 0) return {position, 0, DataEnd::end_of_file, status_ok};
  const uint8_t count = *position;
  *position = position[-1];
  ++control.read_position;
  --control.bytes_left;
  if (count == 0) return {position + 1, 0, DataEnd::terminator, status_ok};
  return start_sub_block(ctx, count);
}

}  // namespace decoder
