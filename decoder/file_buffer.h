// SPDX-License-Identifier: MIT
#pragma once
// The GIF file and its 8,192-byte buffer in the workspace. Headers are taken a
// byte at a time with a refill as soon as the buffer runs dry; the image data
// are read in place by the code reader, and the buffer is topped up only at
// sub-block starts, so every sub-block lies whole in the buffer.
#include <cstdint>

#include "decoder/decode_context.h"
#include "platform/dos_files.h"

namespace decoder {

// After every DOS file call: a recorded critical error wins whatever DOS
// returned; otherwise a failure becomes 100 + the DOS extended error.
Status check_dos_call(DecodeContext& ctx, const platform::dos::DosResult& result);

Status open_file(DecodeContext& ctx, const char* name);
Status close_file(DecodeContext& ctx);

// Reads up to 8,192 bytes into the buffer's start.
Status fill_buffer(DecodeContext& ctx);

// Takes one header byte (refilling when that empties the buffer), or a 16-bit
// value, low byte first. GIF_END_OF_FILE when the file has no byte left.
Status take_byte(DecodeContext& ctx, uint8_t& byte);
Status take_word(DecodeContext& ctx, uint16_t& word);

// Before a sub-block's data: when 768 bytes or fewer lie between the read
// position and the buffer's end, moves the unread bytes to the start, keeps
// the partly used byte before the read position in the carry byte, and fills
// the rest of the buffer from the file.
Status top_up_if_low(DecodeContext& ctx);

}  // namespace decoder
