#pragma once
// The decode of the user's picture onto the graphics screen.
#include <cstdint>
#include <string>
#include <string_view>

#include "decoder/decoder_workspace.h"
#include "platform/machine.h"

namespace pixbake {

// The screen limits the decoder is told about. MOVING.DAT is decoded with the
// 640 x 480 values; its picture lands on the same 320 x 200 screen.
struct DecodeGeometry {
  uint16_t bytes_per_row;
  int16_t screen_right;
  int16_t screen_bottom;
};

DecodeGeometry geometry_for(std::string_view upper_target_name);

// `load_path` and `gif_name` joined with nothing between them.
std::string picture_path(std::string_view load_path, std::string_view gif_name);

// Decodes `picture_path(load_path, gif_name)` in the 256-colour linear mode,
// clipped to the geometry, the display palette taken from the picture.
// 0 when decoded, -1 otherwise (the reason in gif_last_error()).
int16_t decode_picture(platform::Machine& machine, decoder::DecoderWorkspace& workspace, const DecodeGeometry& geometry,
                       std::string_view load_path, std::string_view gif_name);

}  // namespace pixbake
