// SPDX-License-Identifier: MIT
#include "encode/target_rows.h"

#include "encode/write_strip_dat.h"
#include "screen/screen_surface.h"

namespace encode {
namespace {

// Tells which screen rows a target's picture needs and whether the last decode drew them all.
// Callers pass the spans from target_rows or strip_picture_rows to rows_drawn; these view constant
// arrays, so they stay valid for the whole run.
constexpr int16_t strip_rows = 16;

constexpr ScreenRows full_screen_rows[] = {{0, screen::height - 1}};
constexpr ScreenRows strip_bands[] = {
    {0, strip_rows - 1},
    {strip_second_band, strip_second_band + strip_rows - 1},
};
constexpr ScreenRows whole_strip[] = {{0, strip_rows - 1}};

}  // namespace

std::span<const ScreenRows> target_rows(TargetLayout layout) {
  switch (layout) {
    case TargetLayout::full_screen:
      return full_screen_rows;
    case TargetLayout::strip:
      return strip_bands;
    case TargetLayout::moving:
      return full_screen_rows;
  }
  // Reached only by a value outside the enumeration.
  return full_screen_rows;
}

std::span<const ScreenRows> strip_picture_rows() { return whole_strip; }

bool rows_drawn(std::span<const ScreenRows> rows, RowsComplete rows_complete) {
  // Stops at the first incomplete range; an empty span counts as drawn.
  for (const ScreenRows& r : rows) {
    if (!rows_complete(r.first, r.last)) return false;
  }
  return true;
}

std::string ends_early_warning(std::string_view path, std::string_view reason) {
  return "Warning: '" + std::string(path) + "' ends early (" + std::string(reason) +
         "); every row of the picture was read.";
}

}  // namespace encode
