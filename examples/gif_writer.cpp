// SPDX-License-Identifier: MIT
#include "examples/gif_writer.h"

#include <algorithm>

#include "encode/colour_text.h"
#include "encode/gif_writer.h"

namespace examples {

std::string write_gif(const std::string& host_path, const Picture& picture, const screen::PaletteTable& palette,
                      int colours) {
  // A count that is no power of two up to 256 is the writer's to refuse.
  std::vector<encode::GifColour> table(static_cast<std::size_t>(std::max(colours, 0)));
  for (std::size_t k = 0; k < table.size() && k < palette.size(); ++k) {
    table[k] = encode::gif_colour(encode::dac_colour(palette[k]));
  }
  return encode::write_gif_file(
      host_path, {.width = picture.width, .height = picture.height, .pixels = picture.pixels, .colours = table});
}

}  // namespace examples
