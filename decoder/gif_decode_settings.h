// SPDX-License-Identifier: MIT
#pragma once
// gif_decode's arguments 4 to 18 as one value, with the settings both programs
// use for their pictures as defaults: the 256-colour linear mode on a 320 x 200
// screen of 320 bytes per row, the inclusive window (0, 0) to (320, 200), no
// origin shift, the VGA colour registers programmed from the picture, no copy
// of the colour table.
#include <cstdint>

#include "decoder/gif_decoder.h"

namespace decoder {

struct GifDecodeSettings {
  uint16_t display_mode = 1;  // 0 planar 16 colours, 1 linear 256, 2 unchained 256
  uint16_t screen_offset = 0;
  uint16_t bytes_per_row = 320;
  int16_t screen_right = 320;
  int16_t screen_bottom = 200;
  int16_t clip_left = 0;
  int16_t clip_top = 0;
  int16_t clip_right = 320;
  int16_t clip_bottom = 200;
  int16_t origin_x = 0;
  int16_t origin_y = 0;
  uint16_t palette_kind = 1;  // 0 EGA palette registers, 1 VGA DAC
  // Only the low 8 bits are looked at: nonzero leaves the display palette
  // alone, so 0x100 still programs it.
  uint16_t palette_off = 0;
  uint8_t* palette_copy = nullptr;
};

inline int16_t gif_decode(platform::Machine& machine, DecoderWorkspace* workspace, const char* name,
                          const GifDecodeSettings& s, int16_t* colour_count) {
  return gif_decode(machine, workspace, name, s.display_mode, s.screen_offset, s.bytes_per_row, s.screen_right,
                    s.screen_bottom, s.clip_left, s.clip_top, s.clip_right, s.clip_bottom, s.origin_x, s.origin_y,
                    s.palette_kind, s.palette_off, s.palette_copy, colour_count);
}

}  // namespace decoder
