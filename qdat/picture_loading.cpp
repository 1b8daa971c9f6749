#include "qdat/picture_loading.h"

#include <memory>

#include "decoder/gif_decode_settings.h"
#include "encode/load_target_palette.h"
#include "encode/planar_layout.h"
#include "encode/target_rows.h"
#include "qdat/output_file.h"

namespace qdat {
namespace {

void note_colours(platform::Machine& machine, LoadedPicture& picture) {
  for (std::size_t k = 0; k < picture.colours.size(); ++k) picture.colours[k] = machine.vga.dac[k];
}

void restore_colours(platform::Machine& machine, const LoadedPicture& picture) {
  for (std::size_t k = 0; k < picture.colours.size(); ++k) machine.vga.dac[k] = picture.colours[k];
}

// Strip pixel (x, r) of a 640-pixel-wide source drawn into FIXED.DAT's bands.
template <typename Pixel>
void draw_strip_bands(screen::ScreenSurface& surface, Pixel&& pixel) {
  for (int r = 0; r < encode::strip_planar_layout.rows; ++r) {
    for (int x = 0; x < encode::strip_planar_layout.row_pixels; ++x) {
      const encode::ScreenPoint at = encode::strip_point_on_screen(x, r);
      surface.set_pixel(at.x, at.y, pixel(x, r));
    }
  }
}

// After a failed decode: a picture that drew every one of `rows` first is
// taken with the reason noted, any other is an error.
bool ends_after_rows(std::span<const encode::ScreenRows> rows, LoadedPicture& picture, LoadResult& result) {
  const std::string reason = decoder::gif_describe_error(decoder::gif_last_error());
  if (!encode::rows_drawn(rows, decoder::gif_rows_complete)) {
    result.error = reason;
    return false;
  }
  picture.ends_early = reason;
  return true;
}

LoadResult load_gif(platform::Machine& machine, screen::ScreenSurface& surface, const std::string& path,
                    const encode::Target& target) {
  LoadResult result;
  LoadedPicture& picture = result.picture;
  picture.format = PictureFormat::gif;
  const auto workspace = std::make_unique<decoder::DecoderWorkspace>();
  int16_t colour_count = 0;
  // pixbake's and tarvo's settings: the screen then holds what theirs would.
  const decoder::GifDecodeSettings settings;
  if (decoder::gif_decode(machine, workspace.get(), path.c_str(), settings, &colour_count) != 0 &&
      !ends_after_rows(encode::target_rows(target.layout), picture, result)) {
    return result;
  }
  const decoder::DecoderControlBlock& control = workspace->control;
  picture.size = {control.screen_width, control.screen_height};
  picture.palette_entries = control.no_global_table ? 0 : control.colour_count;
  picture.interlaced = control.interlaced != 0;
  note_colours(machine, picture);

  if (target.layout == encode::TargetLayout::strip && picture.size == encode::strip_picture_size) {
    // The whole strip fits the 64 KiB window as 16 rows of 640 bytes.
    decoder::GifDecodeSettings strip_settings;
    strip_settings.bytes_per_row = 640;
    strip_settings.screen_right = strip_settings.clip_right = 639;
    strip_settings.screen_bottom = strip_settings.clip_bottom = 15;
    surface.set_graphics_mode();
    // This decode may stop at the window's last row, before the end the first one missed.
    if (decoder::gif_decode(machine, workspace.get(), path.c_str(), strip_settings, &colour_count) != 0 &&
        !ends_after_rows(encode::strip_picture_rows(), picture, result)) {
      return result;
    }
    std::vector<uint8_t> strip(machine.vga.linear.begin(), machine.vga.linear.begin() + 640 * 16);
    surface.set_graphics_mode();
    draw_strip_bands(surface, [&](int x, int r) { return strip[static_cast<std::size_t>(640 * r + x)]; });
    picture.strip = true;
    restore_colours(machine, picture);
  }
  return result;
}

LoadResult load_png(platform::Machine& machine, screen::ScreenSurface& surface, const std::vector<uint8_t>& bytes,
                    const encode::Target& target) {
  LoadResult result;
  DecodedPng decoded = decode_png(bytes);
  if (!decoded.error.empty()) {
    result.error = decoded.error;
    return result;
  }
  const IndexedPicture& png = decoded.picture;
  LoadedPicture& picture = result.picture;
  picture.format = PictureFormat::png;
  picture.size = {png.width, png.height};
  picture.palette_entries = static_cast<int>(png.palette.size());
  picture.interlaced = png.interlaced;
  // As the decoder does: the picture's table over the target's palette.
  for (std::size_t k = 0; k < png.palette.size(); ++k) machine.vga.dac[k] = png.palette[k];
  note_colours(machine, picture);

  if (target.layout == encode::TargetLayout::strip && picture.size == encode::strip_picture_size) {
    draw_strip_bands(surface, [&](int x, int r) { return png.at(x, r); });
    picture.strip = true;
    return result;
  }
  for (int y = 0; y < png.height && y < screen::height; ++y) {
    for (int x = 0; x < png.width && x < screen::width; ++x) surface.set_pixel(x, y, png.at(x, y));
  }
  return result;
}

}  // namespace

LoadResult load_picture(platform::Machine& machine, screen::ScreenSurface& surface, const std::string& path,
                        const encode::Target& target) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_whole_file(path, bytes, error)) return {{}, error};
  encode::load_target_palette(surface, target.palette_number);
  switch (sniff_format(bytes)) {
    case PictureFormat::gif:
      return load_gif(machine, surface, path, target);
    case PictureFormat::png:
      return load_png(machine, surface, bytes, target);
    case PictureFormat::unknown:
      break;
  }
  return {{}, "not a GIF or PNG picture"};
}

}  // namespace qdat
