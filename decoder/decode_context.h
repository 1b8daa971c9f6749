// SPDX-License-Identifier: MIT
#pragma once
// Everything one gif_decode call works with: the machine it draws on, the
// caller's workspace and the caller's result buffers. The decoder's persistent
// values live in the workspace's control block; this only adds what the
// 16-bit fields cannot hold safely.
#include <cstddef>
#include <cstdint>

#include "decoder/decoder_workspace.h"
#include "decoder/gif_decoder.h"
#include "platform/machine.h"

namespace decoder {

// Workspace offsets the decoder addresses by number.
constexpr uint16_t file_buffer_offset = offsetof(DecoderWorkspace, file_buffer);  // 23,014
constexpr uint16_t file_buffer_size = sizeof(DecoderWorkspace::file_buffer);      // 8,192
constexpr uint16_t file_buffer_end = file_buffer_offset + file_buffer_size;
constexpr uint16_t top_up_room = 768;  // top up when this many bytes or fewer lie ahead
constexpr std::size_t row_buffer_size = sizeof(DecoderWorkspace::row_buffer);   // 1,536
constexpr std::size_t staging_row_size = sizeof(DecoderWorkspace::staging[0]);  // 80

// The three display modes and their row writers.
enum DisplayMode : uint16_t { mode_planar16 = 0, mode_linear256 = 1, mode_unchained256 = 2 };

// The outcome of one step: GIF_OK to go on, else the code the decode fails with.
struct [[nodiscard]] Status {
  int16_t code = GIF_OK;
  bool ok() const { return code == GIF_OK; }
};
constexpr Status status_ok{};

struct DecodeContext {
  platform::Machine& machine;
  DecoderWorkspace& workspace;
  int16_t* colour_count;  // null: not written
  uint8_t* palette_copy;  // null: no copy
  // The current image row in logical-screen rows. Mirrors the control block's
  // 16-bit field, but cannot wrap: rows past the last visible one are capped.
  int32_t current_row = 0;
  int32_t image_bottom = 0;  // image top + height, without 16-bit wrap

  DecoderControlBlock& control() { return workspace.control; }
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(&workspace); }
};

}  // namespace decoder
