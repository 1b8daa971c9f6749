#include "pixbake/target_rows.h"

#include "decoder/gif_decoder.h"
#include "encode/write_strip_dat.h"
#include "screen/screen_surface.h"

namespace pixbake {
namespace {

constexpr int16_t strip_rows = 16;

constexpr ScreenRows full_screen_rows[] = {{0, screen::height - 1}};
constexpr ScreenRows strip_bands[] = {
    {0, strip_rows - 1},
    {encode::strip_second_band, encode::strip_second_band + strip_rows - 1},
};

}  // namespace

std::span<const ScreenRows> target_rows(Layout layout) {
  switch (layout) {
    case Layout::full_screen: return full_screen_rows;
    case Layout::strip: return strip_bands;
    case Layout::moving: break;
  }
  return {};
}

bool target_rows_drawn(Layout layout) {
  for (const ScreenRows& rows : target_rows(layout)) {
    if (!gif_rows_complete(rows.first, rows.last)) return false;
  }
  return true;
}

}  // namespace pixbake
