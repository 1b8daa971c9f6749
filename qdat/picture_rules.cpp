// SPDX-License-Identifier: MIT
#include "qdat/picture_rules.h"

#include <array>
#include <limits>

namespace qdat {
namespace {

// Decides whether a loaded picture may be written for a target and, for by_colour and nearest,
// rewrites its colour numbers on the screen. apply_rules lets encode::check_picture measure the
// picture, turns its findings into error sentences, and returns there for the rules that keep the
// numbers. Otherwise it fills a 256-entry table from old number to target entry with entry_for,
// and repaints the screen through it only if no error was collected.
std::string at_text(const encode::PixelAt& at) {
  return "(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
}

std::string size_text(const encode::PictureSize& size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// Squared distance over the three levels; the root is left out because only the order counts. {42,
// 0, 0} against {42, 21, 0} gives 441.
long distance(const platform::vga::DacRegister& a, const platform::vga::DacRegister& b) {
  const long r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

// The target entry for colour `c` of number `n`: an exact match (the number
// itself first, so a picture already in the target's numbers keeps them),
// else with `nearest` the closest entry, else -1.
int entry_for(const encode::DacColours& target, int n, const platform::vga::DacRegister& c, bool nearest) {
  // If entries 2 and 5 hold the same colour, number 5 stays 5 here; the loop below would turn it
  // into 2.
  if (n < 16 && target[static_cast<std::size_t>(n)] == c) return n;
  for (int m = 0; m < 16; ++m) {
    if (target[static_cast<std::size_t>(m)] == c) return m;
  }
  if (!nearest) return -1;
  int best = 0;
  long best_distance = std::numeric_limits<long>::max();
  for (int m = 0; m < 16; ++m) {
    const long d = distance(target[static_cast<std::size_t>(m)], c);
    // The strict comparison gives a tie to the lowest entry.
    if (d < best_distance) {
      best = m;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace

std::string sizes_taken(const encode::Target& target) {
  if (target.layout == encode::TargetLayout::strip) {
    return size_text(encode::screen_picture_size) + " or " + size_text(encode::strip_picture_size);
  }
  return size_text(encode::screen_picture_size);
}

RuleOutcome apply_rules(screen::ScreenSurface& surface, const LoadedPicture& picture, const encode::Target& target,
                        const PictureRules& rules, const std::string& name) {
  RuleOutcome outcome;
  const std::string quoted = "'" + name + "'";
  outcome.check = encode::check_picture(surface, picture.colours, picture.size, target, picture.strip);
  const encode::PictureCheck& check = outcome.check;
  const std::string target_name(target.name);

  // Errors are collected without returning, so one run can report size, high numbers and colours
  // together.
  if (!check.size_fits && !rules.crop) {
    outcome.errors.push_back(quoted + " is " + size_text(check.size) + ", " + target_name + " takes " +
                             sizes_taken(target) + " (--crop takes its top left part as the tools do)");
  }
  // These two rules map a number above 15 to an entry from 0 to 15, so it is no error for them
  // even without mask.
  const bool renumbered = rules.colours == ColourRule::by_colour || rules.colours == ColourRule::nearest;
  if (check.above_15 > 0 && !rules.mask && !renumbered) {
    outcome.errors.push_back(quoted + ": " + std::to_string(check.above_15) +
                             (check.above_15 == 1 ? " pixel uses a colour number" : " pixels use colour numbers") +
                             " above 15, the first at pixel " + at_text(check.first_above_15) + " with number " +
                             std::to_string(check.first_above_15_number) +
                             " (--mask keeps their low four bits as the tools do)");
  }

  if (rules.colours == ColourRule::check) {
    for (const encode::ColourMismatch& m : check.mismatches) {
      outcome.errors.push_back(quoted + ": colour " + std::to_string(m.number) + " is " +
                               encode::colour_hex(m.picture) + ", " + target_name + "'s colour " +
                               std::to_string(m.number) + " is " + encode::colour_hex(m.target) + ", at pixel " +
                               at_text(m.first) + " and others");
    }
    if (!check.mismatches.empty()) {
      outcome.errors.push_back(quoted +
                               ": --by-colour matches the colours, --nearest takes the closest ones, "
                               "--index keeps the numbers");
    }
  }
  // check and index leave the screen untouched, so numbers above 15 that mask lets through are
  // still there in full.
  if (!renumbered) return outcome;

  const encode::DacColours wanted = encode::target_colours(target.palette_number);
  std::array<int, 256> entry{};
  std::vector<platform::vga::DacRegister> unmatched;
  long moved = 0;
  for (int n = 0; n < 256; ++n) {
    const encode::NumberUse& use = check.uses[static_cast<std::size_t>(n)];
    // The default for numbers the check counted no pixel of: 19 becomes 3. It gives the repaint an
    // entry below 16 for every byte value.
    entry[static_cast<std::size_t>(n)] = n & 15;
    if (use.count == 0) continue;
    const platform::vga::DacRegister c = picture.colours[static_cast<std::size_t>(n)];
    const int m = entry_for(wanted, n, c, rules.colours == ColourRule::nearest);
    if (m < 0) {
      // Two numbers can share a missing colour; it is reported once, under the lower number.
      bool listed = false;
      for (const platform::vga::DacRegister& u : unmatched) listed = listed || u == c;
      if (!listed) {
        unmatched.push_back(c);
        outcome.errors.push_back(quoted + ": colour " + encode::colour_hex(c) + " (number " + std::to_string(n) +
                                 ") is not in " + target_name + "'s palette, at pixel " + at_text(use.first));
      }
      continue;
    }
    entry[static_cast<std::size_t>(n)] = m;
    // Counts pixels whose colour changes, not those that merely get another number for the same
    // colour.
    if (!(wanted[static_cast<std::size_t>(m)] == c)) moved += use.count;
  }
  if (!outcome.errors.empty()) return outcome;
  if (rules.colours == ColourRule::nearest) {
    outcome.notes.push_back(quoted + ": " + std::to_string(moved) + (moved == 1 ? " pixel" : " pixels") +
                            " moved to the nearest colour of " + target_name);
  }
  for (int y = 0; y < screen::height; ++y) {
    for (int x = 0; x < screen::width; ++x) {
      // Each pixel is read and replaced once, so 1 can become 4 while 4 becomes 1. picture.colours
      // and outcome.check still go by the old numbers afterwards.
      surface.set_pixel(x, y, entry[static_cast<std::size_t>(surface.read_pixel(x, y) & 255)]);
    }
  }
  return outcome;
}

}  // namespace qdat
