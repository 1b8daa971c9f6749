// SPDX-License-Identifier: MIT
#pragma once
// A picture put on the emulated graphics screen for a target, as pixbake and
// tarvo put it there: the target's palette loaded, a GIF decoded by our
// decoder with the programs' settings (so the screen holds exactly what
// theirs would), a PNG drawn from the top left, clipped to the screen. For
// FIXED.DAT a 640 x 16 strip is drawn into the two bands instead.
#include <string>

#include "encode/colour_text.h"
#include "encode/targets.h"
#include "platform/machine.h"
#include "qdat/picture_files.h"
#include "screen/screen_surface.h"

namespace qdat {

struct LoadedPicture {
  PictureFormat format = PictureFormat::unknown;
  encode::PictureSize size;  // the picture's own size (a GIF's logical screen)
  int palette_entries = 0;   // entries of its own colour table; 0 without one
  bool interlaced = false;
  bool strip = false;            // a 640 x 16 strip drawn into FIXED.DAT's bands
  encode::DacColours colours{};  // the colour each number shows: the picture's table over the target's palette
  // Why a GIF's decode failed after every row the target reads was drawn (cut
  // off after its last row, or without its end code); empty when it did not
  // fail. Such a picture is taken, as pixbake and tarvo take it.
  std::string ends_early;
};

struct [[nodiscard]] LoadResult {
  LoadedPicture picture;
  std::string error;  // empty when loaded; else why not ("not a GIF or PNG picture", ...)
  bool ok() const { return error.empty(); }
};

// Leaves the picture on `surface` and its colours in the DAC. A decode that
// fails before the last row the target reads is an error.
LoadResult load_picture(platform::Machine& machine, screen::ScreenSurface& surface, const std::string& path,
                        const encode::Target& target);

}  // namespace qdat
