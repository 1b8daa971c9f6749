#include "encode/picture_check.h"

namespace encode {

int PictureCheck::numbers_used() const {
  int used = 0;
  for (const NumberUse& use : uses) used += use.count > 0 ? 1 : 0;
  return used;
}

PictureCheck check_picture(const screen::ScreenSurface& surface, const DacColours& colours, PictureSize size,
                           const Target& target, bool strip_picture) {
  PictureCheck check;
  check.size = size;
  check.target_size = screen_picture_size;
  if (target.layout == TargetLayout::strip && strip_picture) {
    check.target_size = strip_picture_size;
  }
  check.size_fits = size == check.target_size;

  for_each_target_pixel(surface, target, strip_picture, [&](int number, PixelAt at) {
    NumberUse& use = check.uses[static_cast<std::size_t>(number & 255)];
    if (use.count++ == 0) use.first = at;
    if (number > 15 && check.above_15++ == 0) {
      check.first_above_15 = at;
      check.first_above_15_number = number;
    }
  });

  const DacColours wanted = target_colours(target.palette_number);
  for (int n = 0; n < 16; ++n) {
    const auto k = static_cast<std::size_t>(n);
    if (check.uses[k].count > 0 && !(colours[k] == wanted[k])) {
      check.mismatches.push_back({n, colours[k], wanted[k], check.uses[k].first});
    }
  }
  return check;
}

std::vector<std::string> picture_warnings(const PictureCheck& check, std::string_view picture_name) {
  const std::string name = "'" + std::string(picture_name) + "'";
  std::vector<std::string> lines;
  if (!check.mismatches.empty()) {
    // The first colour that differs names the fault; the others are counted.
    const ColourMismatch& m = check.mismatches.front();
    const std::string number = std::to_string(m.number);
    std::string line = "Warning: colour " + number + " of " + name + " is " + colour_hex(m.picture) +
                       ", the target's colour " + number + " is " + colour_hex(m.target);
    const std::size_t more = check.mismatches.size() - 1;
    if (more > 0) line += "; " + std::to_string(more) + (more == 1 ? " other colour differs" : " other colours differ");
    lines.push_back(line + ".");
  }
  if (check.above_15 > 0) {
    lines.push_back("Warning: " + std::to_string(check.above_15) + (check.above_15 == 1 ? " pixel" : " pixels") +
                    " of " + name + " use colour numbers above 15; only their low four bits are kept.");
  }
  if (!check.size_fits) {
    lines.push_back("Warning: " + name + " is " + std::to_string(check.size.width) + " x " +
                    std::to_string(check.size.height) + ", the target's size is " +
                    std::to_string(check.target_size.width) + " x " + std::to_string(check.target_size.height) + ".");
  }
  return lines;
}

}  // namespace encode
