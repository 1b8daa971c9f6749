// SPDX-License-Identifier: MIT
#pragma once
// Indexed pictures as GIF files, written by giflib's encoder: qdat's exports,
// the sample pictures and test fixtures, and the benchmarks' inputs. One
// image with a global colour table and no extensions, so giflib writes GIF87a.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/vga_adapter.h"

namespace encode {

// One entry of a GIF colour table, 8-bit levels.
struct GifColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// A DAC colour (6-bit levels) widened to the file's 8 bits.
GifColour gif_colour(const platform::vga::DacRegister& colour);

struct GifImage {
  int width = 0;
  int height = 0;
  std::span<const uint8_t> pixels;     // colour number of (x, y) at width * y + x, taken modulo the table's size
  std::span<const GifColour> colours;  // the global colour table: 2, 4, 8, ... or 256 entries
  bool interlaced = false;             // the rows stored in the order of the four interlace passes
  int colour_resolution = 0;           // the header's bits per primary colour; 0: the table's bits per pixel
};

struct [[nodiscard]] GifBytes {
  std::vector<uint8_t> bytes;
  std::string error;  // empty when encoded, else the step and giflib's reason
};

GifBytes encode_gif(const GifImage& image);

// Writes the file, made as any new file is (0666 less the umask). Gives an
// empty text when the file was written, else the reason.
std::string write_gif_file(const std::string& host_path, const GifImage& image);

}  // namespace encode
