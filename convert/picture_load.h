// SPDX-License-Identifier: MIT
#pragma once
// A GIF put on the emulated graphics screen for one of the game's files, as
// all three programs put it there: our decoder with the programs' settings
// (the 256-colour linear mode, the picture at the top left, its colour table
// programmed into the DAC), and the rule for pictures that end early: a
// decode that fails only after every row the target reads was drawn (cut off
// after its last row, or saved without its end code) still gives a picture.
#include <cstdint>
#include <memory>
#include <string>

#include "decoder/decoder_workspace.h"
#include "decoder/gif_decoder.h"
#include "encode/picture_check.h"
#include "encode/planar_layout.h"
#include "encode/targets.h"
#include "platform/machine.h"
#include "screen/screen_surface.h"

namespace convert {

// The decoder's working memory, reserved clear at the size the decoder asks
// for; null when it asks for more than the workspace's layout holds.
std::unique_ptr<decoder::DecoderWorkspace> reserve_workspace();

// The screen limits the decoder is told about. Every picture lands on the
// same 320 x 200 screen; pixbake's menu tells the decoder MOVING.DAT's
// 640 x 480 limits.
enum class ScreenLimits {
  screen_320x200,
  limits_640x480,
};

// What the decoder read of the picture's header, and the colours it showed.
struct PictureFacts {
  encode::PictureSize size;  // its logical screen
  int palette_entries = 0;   // entries of its global colour table; 0 without one
  bool interlaced = false;
  // The colour each number shows after the decode: the picture's table over
  // what the DAC held before (the target's palette, as the programs load it).
  encode::DacColours colours{};
};

struct [[nodiscard]] GifLoad {
  bool failed = false;              // the decode did not end well
  int16_t error = decoder::GIF_OK;  // gif_last_error() after the decode
  bool every_row_read = false;      // a failed decode drew every row the target reads first
  PictureFacts facts;

  // The picture is on the screen: decoded, or it only ends early.
  bool usable() const { return !failed || every_row_read; }
  // Why the decode failed, for users: "unexpected end of file", ...
  std::string reason() const { return decoder::gif_describe_error(error); }
};

// Decodes the GIF at the DOS path `path` onto `machine`'s screen, which must
// be in graphics mode; the display palette is taken from the picture over
// whatever the DAC holds.
GifLoad load_gif(platform::Machine& machine, decoder::DecoderWorkspace& workspace, const std::string& path,
                 const encode::Target& target, ScreenLimits limits = ScreenLimits::screen_320x200);

// FIXED.DAT's 640 x 16 strip as one picture: decoded again into a window of
// its own (the whole strip fits the 64 KiB window as 16 rows of 640 bytes)
// and drawn into the screen's two bands, after a whole-screen load_gif of the
// same file. The DAC, and the facts' colours, are those of that first decode
// again afterwards.
GifLoad load_gif_strip(platform::Machine& machine, screen::ScreenSurface& surface, decoder::DecoderWorkspace& workspace,
                       const std::string& path);

// Draws strip pixel `pixel(x, r)` of a 640 x 16 source into FIXED.DAT's bands.
template <typename Pixel>
void draw_strip_bands(screen::ScreenSurface& surface, Pixel&& pixel) {
  for (int r = 0; r < encode::strip_planar_layout.rows; ++r) {
    for (int x = 0; x < encode::strip_planar_layout.row_pixels; ++x) {
      const encode::ScreenPoint at = encode::strip_point_on_screen(x, r);
      surface.set_pixel(at.x, at.y, pixel(x, r));
    }
  }
}

// The check of a loaded picture, read before a writer marks the screen.
encode::PictureCheck check_loaded_picture(const screen::ScreenSurface& surface, const PictureFacts& facts,
                                          const encode::Target& target);

}  // namespace convert
