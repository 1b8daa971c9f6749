// SPDX-License-Identifier: MIT
#include "tarvo/picture_decode.h"

#include "encode/targets.h"

namespace tarvo {
namespace {

// Stops at the first pixel that is not colour 0; a blank screen costs the full scan.
bool any_pixel_drawn(const screen::ScreenSurface& surface) {
  for (int y = 0; y < screen::height; ++y) {
    for (int x = 0; x < screen::width; ++x) {
      if (surface.read_pixel(x, y) != 0) return true;
    }
  }
  return false;
}

}  // namespace

PictureOutcome decode_picture(platform::Machine& machine, const screen::ScreenSurface& surface,
                              decoder::DecoderWorkspace& workspace, const std::string& picture_path) {
  const convert::GifLoad load = convert::load_gif(machine, workspace, picture_path, *encode::find_target("MOVING.DAT"));
  // A loaded picture returns before the screen is scanned, so `drew` and `every_row_read` stay
  // false although it may have drawn pixels: they mean something only when `error` is not GIF_OK.
  if (!load.failed) return {decoder::GIF_OK, false, false, load.facts};
  // A failure without a code of its own still counts as a failure.
  const int16_t error = load.error == decoder::GIF_OK ? static_cast<int16_t>(decoder::GIF_UNSUPPORTED) : load.error;
  return {error, any_pixel_drawn(surface), load.every_row_read, load.facts};
}

}  // namespace tarvo
