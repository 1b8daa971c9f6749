#include "tarvo/picture_decode.h"

#include "decoder/gif_decode_settings.h"
#include "encode/target_rows.h"

namespace tarvo {
namespace {

// Every tarvo decode uses the programs' usual settings.
constexpr decoder::GifDecodeSettings settings{};

bool any_pixel_drawn(const screen::ScreenSurface& surface) {
  for (int y = 0; y < screen::height; ++y) {
    for (int x = 0; x < screen::width; ++x) {
      if (surface.read_pixel(x, y) != 0) return true;
    }
  }
  return false;
}

}  // namespace

PictureOutcome decode_picture(platform::Machine& machine, const screen::ScreenSurface& surface, decoder::DecoderWorkspace& workspace,
                              const std::string& picture_path) {
  int16_t colour_count = 0;  // filled by the decoder, never read
  // c_str() is the zero-terminated name the decoder expects.
  const int16_t result =
      decoder::gif_decode(machine, &workspace, picture_path.c_str(), settings, &colour_count);
  if (result == 0) return {};
  const int16_t error = decoder::gif_last_error();
  const bool every_row_read = encode::rows_drawn(encode::target_rows(encode::TargetLayout::moving), decoder::gif_rows_complete);
  // A failure without a code of its own still counts as a failure.
  return {error == decoder::GIF_OK ? static_cast<int16_t>(decoder::GIF_UNSUPPORTED) : error, any_pixel_drawn(surface), every_row_read};
}

}  // namespace tarvo
