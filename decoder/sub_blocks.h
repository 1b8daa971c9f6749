// SPDX-License-Identifier: MIT
#pragma once
// The image data's sub-blocks as the code reader sees them. The reader takes
// data bytes straight from the file buffer and comes here only when a
// sub-block's last byte has been taken: the next count byte is taken at once
// and the data byte just taken is written into its place, so the partly used
// byte always lies just before the read position and the counts never reach
// the reader as data.
#include <cstdint>

#include "decoder/decode_context.h"

namespace decoder {

// Why the reader may take no more data once `available` is used up.
enum class DataEnd : uint8_t {
  next_count,   // a count byte follows in the buffer
  terminator,   // a zero-length sub-block: the image ends as with the end code
  end_of_file,  // the file ends: taking another byte is GIF_END_OF_FILE
  read_failed,  // a top-up failed: the decode fails with `status`
};

struct SubBlock {
  uint8_t* position;   // the read position (moves when the buffer is topped up)
  uint32_t available;  // data bytes of the current sub-block the reader may take; 0..255
  DataEnd end;         // what comes once they are taken
  Status status;       // the failed read, for DataEnd::read_failed
};

// Starts the sub-block whose count byte (nonzero) was just taken; the read
// position is in the control block. Tops the buffer up when it runs low.
SubBlock start_sub_block(DecodeContext& ctx, uint8_t count);

// Called when the byte before `position` was the current sub-block's last one.
SubBlock finish_sub_block(DecodeContext& ctx, uint8_t* position, DataEnd end);

}  // namespace decoder
