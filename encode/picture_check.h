// SPDX-License-Identifier: MIT
#pragma once
// What a decoded picture holds that the game would not show as it looks: a
// size other than the target's, colour numbers above 15 (only their low four
// bits reach the file), and colours of its own palette that differ from the
// target's for a number it uses. qdat refuses such pictures; pixbake and
// tarvo warn about them and write the file all the same.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "encode/colour_text.h"
#include "encode/targets.h"
#include "encode/vector_path.h"
#include "screen/screen_surface.h"

namespace encode {

// A pixel of the picture, in the picture's own coordinates.
struct PixelAt {
  int x = -1;
  int y = -1;
  friend bool operator==(const PixelAt&, const PixelAt&) = default;
};

struct NumberUse {
  long count = 0;  // pixels that reach the file with this colour number
  PixelAt first;   // the first of them in the order the writer reads
};

struct ColourMismatch {
  int number;                          // 0..15, a number the picture uses
  platform::vga::DacRegister picture;  // what the picture's palette gives it
  platform::vga::DacRegister target;   // what the target's palette gives it
  PixelAt first;                       // a pixel of that number
};

struct PictureCheck {
  PictureSize size;         // the picture's own size
  PictureSize target_size;  // 320 x 200; 640 x 16 for a strip picture of FIXED.DAT
  bool size_fits = true;
  std::array<NumberUse, 256> uses{};
  long above_15 = 0;  // pixels with a colour number above 15
  PixelAt first_above_15;
  int first_above_15_number = 0;
  std::vector<ColourMismatch> mismatches;  // in order of the number

  int numbers_used() const;
};

// The picture whose pixels are on `surface`, as the target's writer would read
// them, with `colours` the colour every number shows (the decoder loads the
// picture's colour table over the target's palette, so numbers the picture's
// table does not cover show the target's colour and count as matching).
// `strip_picture`: FIXED.DAT's 640 x 16 strip was drawn into its two bands,
// so positions are given in strip coordinates.
PictureCheck check_picture(const screen::ScreenSurface& surface, const DacColours& colours, PictureSize size,
                           const Target& target, bool strip_picture = false);

// The same along a given path (one that vector_path_available allows); the
// one above takes chosen_vector_path().
PictureCheck check_picture(const screen::ScreenSurface& surface, const DacColours& colours, PictureSize size,
                           const Target& target, bool strip_picture, VectorPath path);

// The lines pixbake and tarvo print after their closing title, one for each
// kind of finding: "Warning: colour 3 of 'CARD.GIF' is #FF5555, the target's
// colour 3 is #008251." (the first colour that differs, and how many others
// do), numbers above 15, and a size other than the target's.
std::vector<std::string> picture_warnings(const PictureCheck& check, std::string_view picture_name);

}  // namespace encode
