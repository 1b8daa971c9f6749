#include "encode/picture_check.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "encode/planar_layout.h"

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

  // The rows the writer reads, in its order, each with where its first pixel
  // lies in the picture: the screen's 200 rows, or FIXED.DAT's 16 rows of
  // two bands.
  struct Segment {
    int screen_y;
    PixelAt origin;
  };
  std::vector<Segment> segments;
  if (target.layout == TargetLayout::strip) {
    for (int r = 0; r < strip_planar_layout.rows; ++r) {
      const ScreenPoint second = strip_point_on_screen(strip_band_width, r);
      segments.push_back({r, {0, r}});
      segments.push_back({second.y, strip_picture ? PixelAt{strip_band_width, r} : PixelAt{0, second.y}});
    }
  } else {
    for (int y = 0; y < screen::height; ++y) segments.push_back({y, {0, y}});
  }
  // A count per number; game art is mostly areas of one colour, so eight
  // equal pixels count at once.
  std::array<long, 256> counts{};
  for (const Segment& segment : segments) {
    const uint8_t* row = surface.row(segment.screen_y).data();
    for (int x = 0; x < screen::width; x += 8) {
      uint64_t group;
      std::memcpy(&group, row + x, sizeof group);
      if (group == row[x] * 0x0101010101010101ull) {
        counts[row[x]] += 8;
        continue;
      }
      for (int k = 0; k < 8; ++k) ++counts[row[x + k]];
    }
  }
  // Then the first pixel of each number in reading order, looked for only
  // until every number in use is found, which is mostly early.
  int missing = 0;
  for (const long count : counts) missing += count > 0 ? 1 : 0;
  std::array<bool, 256> found{};
  std::array<std::size_t, 256> first_order{};  // position in reading order
  std::size_t order = 0;
  for (const Segment& segment : segments) {
    if (missing == 0) break;
    const uint8_t* row = surface.row(segment.screen_y).data();
    for (int x = 0; x < screen::width && missing > 0; ++x) {
      const uint8_t number = row[x];
      if (found[number]) continue;
      found[number] = true;
      --missing;
      check.uses[number].first = {segment.origin.x + x, segment.origin.y};
      first_order[number] = order + static_cast<std::size_t>(x);
    }
    order += screen::width;
  }
  std::size_t first_above = SIZE_MAX;
  for (int n = 0; n < 256; ++n) {
    const auto k = static_cast<std::size_t>(n);
    check.uses[k].count = counts[k];
    if (n <= 15 || counts[k] == 0) continue;
    check.above_15 += counts[k];
    if (first_order[k] < first_above) {
      first_above = first_order[k];
      check.first_above_15 = check.uses[k].first;
      check.first_above_15_number = n;
    }
  }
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
    const bool one = check.above_15 == 1;
    lines.push_back("Warning: " + std::to_string(check.above_15) + (one ? " pixel" : " pixels") + " of " + name +
                    (one ? " uses a colour number above 15; only its low four bits are kept."
                         : " use colour numbers above 15; only their low four bits are kept."));
  }
  if (!check.size_fits) {
    lines.push_back("Warning: " + name + " is " + std::to_string(check.size.width) + " x " +
                    std::to_string(check.size.height) + ", the target's size is " +
                    std::to_string(check.target_size.width) + " x " + std::to_string(check.target_size.height) + ".");
  }
  return lines;
}

}  // namespace encode
