// SPDX-License-Identifier: MIT
#pragma once
// What import and moving demand of a picture before anything is written, and
// how --by-colour and --nearest renumber it. By default a picture must have
// the target's size, colour numbers 0..15 only, and for each number it uses
// the target's colour; each rule can be relaxed to the tools' own.
#include <string>
#include <vector>

#include "encode/picture_check.h"
#include "qdat/picture_loading.h"

namespace qdat {

enum class ColourRule {
  check,      // the numbers are stored; a colour other than the target's is an error
  by_colour,  // each pixel takes the target's entry of its colour; a colour without one is an error
  nearest,    // each pixel takes the target's closest colour
  index,      // the numbers are stored, colours are not looked at
};

struct PictureRules {
  bool mask = false;  // store the low four bits of numbers above 15
  bool crop = false;  // take the top left of a picture of another size
  ColourRule colours = ColourRule::check;
};

struct [[nodiscard]] RuleOutcome {
  std::vector<std::string> errors;  // each a full sentence naming the picture; empty: it may be written
  std::vector<std::string> notes;   // what --nearest changed
  encode::PictureCheck check;
};

// Checks the picture on `surface` (loaded by load_picture) and, for by_colour
// and nearest, renumbers its pixels there. `name` is how the picture is named in messages.
RuleOutcome apply_rules(screen::ScreenSurface& surface, const LoadedPicture& picture, const encode::Target& target,
                        const PictureRules& rules, const std::string& name);

// "320 x 200" or, for FIXED.DAT, "320 x 200 or 640 x 16".
std::string sizes_taken(const encode::Target& target);

}  // namespace qdat
