// SPDX-License-Identifier: MIT
#include "qdat/picture_loading.h"

#include "convert/picture_load.h"
#include "encode/load_target_palette.h"
#include "qdat/output_file.h"

namespace qdat {
namespace {

// Puts a picture file on the emulated screen and its colours in the DAC, choosing the decoder by
// the file's bytes. load_picture reads the file and loads the target's palette; the GIF or PNG
// path then draws the pixels and fills in the LoadedPicture facts. A picture of strip size for a
// strip target is drawn into the bands. Failures come back as text in LoadResult, and the DAC may
// already have changed by then.
void note_colours(platform::Machine& machine, LoadedPicture& picture) {
  for (std::size_t k = 0; k < picture.colours.size(); ++k) picture.colours[k] = machine.vga.dac[k];
}

// A load that gave no picture is an error; one that only ends early is taken with the reason noted.
bool taken(const convert::GifLoad& load, LoadedPicture& picture, LoadResult& result) {
  if (!load.usable()) {
    result.error = load.reason();
    return false;
  }
  // A load can be usable and failed at once: the picture is kept and the reason goes to
  // ends_early, not to error, so ok() stays true.
  if (load.failed) picture.ends_early = load.reason();
  return true;
}

LoadResult load_gif(platform::Machine& machine, screen::ScreenSurface& surface, const std::string& path,
                    const encode::Target& target) {
  LoadResult result;
  LoadedPicture& picture = result.picture;
  picture.format = PictureFormat::gif;
  const std::unique_ptr<decoder::DecoderWorkspace> workspace = convert::reserve_workspace();
  if (!workspace) {
    result.error = "the decoder asks for more workspace than there is";
    return result;
  }
  // pixbake's and tarvo's settings: the screen then holds what theirs would.
  const convert::GifLoad load = convert::load_gif(machine, *workspace, path, target);
  if (!taken(load, picture, result)) return result;
  picture.size = load.facts.size;
  picture.palette_entries = load.facts.palette_entries;
  picture.interlaced = load.facts.interlaced;
  picture.colours = load.facts.colours;

  // The size is known only after the first decode, so a strip is decoded a second time for the
  // bands, with the same workspace. If this pass is refused, the whole load is an error.
  if (target.layout == encode::TargetLayout::strip && picture.size == encode::strip_picture_size) {
    if (!taken(convert::load_gif_strip(machine, surface, *workspace, path), picture, result)) return result;
    picture.strip = true;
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
  // Copied after the table is laid over the palette: with 4 entries in the PNG, colours 0 to 3 are
  // the picture's and 4 to 255 are what the DAC held before.
  note_colours(machine, picture);

  if (target.layout == encode::TargetLayout::strip && picture.size == encode::strip_picture_size) {
    convert::draw_strip_bands(surface, [&](int x, int r) { return png.at(x, r); });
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
  const InputFile input = read_picture_file(path);
  if (!input.ok()) return {{}, input.error};
  const std::vector<uint8_t>& bytes = input.bytes;
  // Has to come before the loaders: run after load_png, it would put the target's colours over the
  // picture's own.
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
