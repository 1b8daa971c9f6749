// SPDX-License-Identifier: MIT
#include "encode/picture_check.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "encode/number_counts.h"
#include "encode/planar_layout.h"
#include "encode/vector_path.h"
#if QUARZINE_VECTOR_SSE2
#include <emmintrin.h>
#endif

namespace encode {
namespace {

// Pixels looked at together; a row of 320 holds exactly 20 such blocks.
constexpr int run_block = 16;
static_assert(screen::width % run_block == 0);

// A row the writer reads, with where its first pixel lies in the picture.
struct Segment {
  int screen_y;
  PixelAt origin;
};

// True when the sixteen pixels from `pixels` on are all of one colour. The
// AVX2 path takes the SSE2 test: a block is only sixteen pixels.
template <VectorPath path>
bool block_is_one_colour(const uint8_t* pixels) {
#if QUARZINE_VECTOR_SSE2
  if constexpr (path != VectorPath::words) {
    // Each pixel against its right neighbour; the last one has none.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i equal = _mm_cmpeq_epi8(block, _mm_srli_si128(block, 1));
    return (_mm_movemask_epi8(equal) & 0x7FFF) == 0x7FFF;
  }
#endif
  uint64_t left;
  uint64_t right;
  std::memcpy(&left, pixels, sizeof left);
  std::memcpy(&right, pixels + 8, sizeof right);
  return left == right && left == pixels[0] * 0x0101010101010101ull;
}

// Calls found(number, segment, x, place in reading order) for the first pixel
// of each of the `missing` numbers in use, looking only until all are found,
// which is mostly early.
template <VectorPath path, typename Found>
void find_first_pixels(const screen::ScreenSurface& surface, std::span<const Segment> rows, int missing,
                       const Found& found) {
  std::array<bool, 256> seen{};
  const auto see = [&](uint8_t number, const Segment& segment, int x, std::size_t order) {
    seen[number] = true;
    --missing;
    found(number, segment, x, order);
  };
  std::size_t order = 0;
  for (const Segment& segment : rows) {
    const uint8_t* row = surface.row(segment.screen_y).data();
    for (int x = 0; x < screen::width && missing > 0; x += run_block) {
      if (block_is_one_colour<path>(row + x)) {
        if (!seen[row[x]]) see(row[x], segment, x, order + static_cast<std::size_t>(x));
        continue;
      }
      for (int k = x; k < x + run_block; ++k) {
        if (!seen[row[k]]) see(row[k], segment, k, order + static_cast<std::size_t>(k));
      }
    }
    if (missing == 0) break;
    order += screen::width;
  }
}

}  // namespace

int PictureCheck::numbers_used() const {
  int used = 0;
  for (const NumberUse& use : uses) used += use.count > 0 ? 1 : 0;
  return used;
}

PictureCheck check_picture(const screen::ScreenSurface& surface, const DacColours& colours, PictureSize size,
                           const Target& target, bool strip_picture) {
  return check_picture(surface, colours, size, target, strip_picture, chosen_vector_path());
}

PictureCheck check_picture(const screen::ScreenSurface& surface, const DacColours& colours, PictureSize size,
                           const Target& target, bool strip_picture, VectorPath path) {
  PictureCheck check;
  check.size = size;
  check.target_size = screen_picture_size;
  if (target.layout == TargetLayout::strip && strip_picture) {
    check.target_size = strip_picture_size;
  }
  check.size_fits = size == check.target_size;

  // The rows the writer reads, in its order: the screen's 200 rows, or
  // FIXED.DAT's 16 rows of two bands.
  std::array<Segment, screen::height> segments;  // the first `segment_count` are used
  std::size_t segment_count = 0;
  if (target.layout == TargetLayout::strip) {
    for (int r = 0; r < strip_planar_layout.rows; ++r) {
      const ScreenPoint second = strip_point_on_screen(strip_band_width, r);
      segments[segment_count++] = {r, {0, r}};
      segments[segment_count++] = {second.y, strip_picture ? PixelAt{strip_band_width, r} : PixelAt{0, second.y}};
    }
  } else {
    for (int y = 0; y < screen::height; ++y) segments[segment_count++] = {y, {0, y}};
  }
  const std::span<const Segment> rows(segments.data(), segment_count);

  // A count per number, row by row, mostly a block of one colour at a time.
  NumberCounts counts{};
  for (const Segment& segment : rows) count_numbers(surface.row(segment.screen_y), counts, path);
  // Then the first pixel of each number in reading order.
  int missing = 0;
  for (const long count : counts) missing += count > 0 ? 1 : 0;
  std::array<std::size_t, 256> first_order{};  // position in reading order
  const auto found = [&](uint8_t number, const Segment& segment, int x, std::size_t order) {
    check.uses[number].first = {segment.origin.x + x, segment.origin.y};
    first_order[number] = order;
  };
  if (path == VectorPath::words) {
    find_first_pixels<VectorPath::words>(surface, rows, missing, found);
  } else {
    find_first_pixels<VectorPath::sse2>(surface, rows, missing, found);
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
