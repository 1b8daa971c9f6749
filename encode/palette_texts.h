// SPDX-License-Identifier: MIT
#pragma once
// The six 16-colour palettes of the game's picture files, kept as texts of
// 64 hexadecimal digits, and the builder that turns one into a palette table.
// Each group of four digits is one colour: red, green, blue levels 0..15 and a
// fourth digit that plays no part.
#include <array>
#include <string_view>

#include "screen/screen_surface.h"

namespace encode {

// Indexed by palette number 0..5.
inline constexpr std::array<std::string_view, 6> palette_texts{
    "2350DA4026603990B830277086D064B09100B100D100F100F6402560FC60CCD0",  // 0: TITLE.DAT
    "0000FFF06660AAA0AAA0BBB0E1109990137088809000B00002A0555066608880",  // 1: TITLE1.DAT, TITLE2.DAT
    "00000020003000400051006100710081009900A900B900C900DB00EB00FBFFFF",  // 2: BACK.DAT
    "0000FFFFEE0E08520B6ABBB7E114999779E955D18406B004F94C666877788887",  // 3: MENU, GFX, PANEL, FIXED, MOVING
    "0000FFFFEE0E08520B6ABBB7E114999779E955D13330B004F94C666877788887",  // 4: CONTROLS.DAT
    "0000777877060423053255587004444834712261420650047424333033304448",  // 5: no target
};

// The palette of every sprite and tile sheet, and the only one tarvo uses.
inline constexpr int sheet_palette_number = 3;

// The text of a palette number; a number outside 0..5 selects text 3.
std::string_view palette_text(int palette_number);

// Entries 0..15 are 4 * (red + 256 * green + 65536 * blue) from the sixteen
// groups of `hex_digits`; entries 16..255 are 0. Missing digits (a short text)
// and characters that are not hexadecimal digits count as 0.
screen::PaletteTable build_palette_table(std::string_view hex_digits);

}  // namespace encode
