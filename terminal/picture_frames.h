// SPDX-License-Identifier: MIT
#pragma once
// Turning the 320 x 200 picture of colour numbers into what a terminal shows:
// half-block symbols in the terminal's colours, or a sixel or kitty image.
// Made by hand rather than by a general image library because a frame has to
// cost a fraction of a millisecond: the picture has at most 256 colours and
// never needs more than a box average or a pick per pixel.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "terminal/picture_fit.h"
#include "terminal/terminal_capabilities.h"

namespace terminal {

inline constexpr int picture_width = 320;
inline constexpr int picture_height = 200;

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The picture as the view reads it: colour number of (x, y) at 320 * y + x,
// and each colour number's 8-bit levels.
struct IndexedPicture {
  std::span<const uint8_t, picture_width * picture_height> pixels;
  const std::array<Rgb, 256>& palette;
};

// True when every pixel has the same colour number, as the screen has once a
// writer has marked it: such frames are made without a look at each pixel.
bool one_colour(std::span<const uint8_t> pixels);

// Cells of `fit`, row by row, each row placed with a cursor move (nothing
// ever scrolls): an upper half block whose foreground is the box average of
// the top half of the cell and whose background is that of the bottom half,
// or a blank on the background where both are the same colour. Colours are
// set only where they change. Without colours the cell is a shade by its
// brightness.
void append_symbol_frame(std::string& out, const IndexedPicture& picture, const PictureFit& fit, ColourMode colours);

// The pixel size an image protocol gets: the picture's own 320 x 200, or
// less where the area it is shown in has fewer pixels. Never more.
struct ImageSize {
  int width = picture_width;    // 1..320
  int height = picture_height;  // 1..200
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};
ImageSize image_size_within(int width_px, int height_px);

// A sixel image of `size` (each pixel picked from the picture), its colour
// registers the picture's colour numbers, drawn from the cursor.
void append_sixel_frame(std::string& out, const IndexedPicture& picture, ImageSize size);

// A kitty graphics image of `size` (a palette PNG, each pixel picked from the
// picture), which the terminal scales onto `columns` x `rows` cells from the
// cursor; the cursor stays where it is. False, and nothing appended, when the
// image could not be made.
bool append_kitty_frame(std::string& out, const IndexedPicture& picture, ImageSize size, int columns, int rows);

}  // namespace terminal
