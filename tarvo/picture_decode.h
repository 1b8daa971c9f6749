// SPDX-License-Identifier: MIT
#pragma once
// One picture of MOVING.DAT decoded onto the graphics screen with the
// programs' settings, and what its block will hold when it fails.
#include <cstdint>
#include <string>

#include "convert/picture_load.h"
#include "decoder/gif_decoder.h"
#include "screen/screen_surface.h"

namespace tarvo {

struct PictureOutcome {
  int16_t error = decoder::GIF_OK;  // gif_last_error() of a failed decode; GIF_OK when the picture was loaded
  // Some pixel of the 320 x 200 area is not colour 0 after the decode. The
  // screen is all colour 0 before each decode, so this tells a failed decode
  // that drew rows from one that drew nothing (a picture drawn only in colour
  // 0 counts as nothing drawn: its block is blank either way).
  bool drew = false;
  // A failed decode that drew every row of the block first: the picture only
  // ends early (cut off after its last row, or without its end code).
  bool every_row_read = false;
  convert::PictureFacts facts;  // of a loaded picture

  bool loaded() const { return error == decoder::GIF_OK; }
};

// Decodes the file at `picture_path` (load prefix and name as typed) into the
// screen; the screen must be in graphics mode and all colour 0.
PictureOutcome decode_picture(platform::Machine& machine, const screen::ScreenSurface& surface,
                              decoder::DecoderWorkspace& workspace, const std::string& picture_path);

}  // namespace tarvo
