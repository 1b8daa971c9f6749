#include "tarvo/picture_decode.h"

namespace tarvo {
namespace {

// Arguments 4 to 18 of gif_decode, as every tarvo decode passes them.
struct DecoderSettings {
  uint16_t display_mode = 1;  // 256-colour linear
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
  uint16_t palette_kind = 1;  // VGA colour registers
  uint16_t palette_off = 0;   // the decoder programs the palette from the GIF
  uint8_t* palette_copy = nullptr;  // no copy of the colour table
};

constexpr DecoderSettings settings{};

bool any_pixel_drawn(const screen::ScreenSurface& surface) {
  for (int y = 0; y < screen::height; ++y) {
    for (int x = 0; x < screen::width; ++x) {
      if (surface.read_pixel(x, y) != 0) return true;
    }
  }
  return false;
}

}  // namespace

PictureOutcome decode_picture(Machine& machine, const screen::ScreenSurface& surface, DecoderWorkspace& workspace,
                              const std::string& picture_path) {
  int16_t colour_count = 0;  // filled by the decoder, never read
  // c_str() is the zero-terminated name the decoder expects.
  const int16_t result =
      gif_decode(machine, &workspace, picture_path.c_str(), settings.display_mode, settings.screen_offset,
                 settings.bytes_per_row, settings.screen_right, settings.screen_bottom, settings.clip_left,
                 settings.clip_top, settings.clip_right, settings.clip_bottom, settings.origin_x, settings.origin_y,
                 settings.palette_kind, settings.palette_off, settings.palette_copy, &colour_count);
  if (result == 0) return {};
  const int16_t error = gif_last_error();
  // A failure without a code of its own still counts as a failure.
  return {error == GIF_OK ? static_cast<int16_t>(GIF_UNSUPPORTED) : error, any_pixel_drawn(surface)};
}

}  // namespace tarvo
