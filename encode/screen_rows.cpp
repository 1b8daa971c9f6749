#include "encode/screen_rows.h"

#include "encode/planar_group.h"
#include "encode/planar_layout.h"

namespace encode {
namespace {

constexpr int groups_per_row = screen::width / 8;  // 40
static_assert(screen_planar_layout.row_bytes() == screen_row_bytes);
static_assert(screen_planar_layout.file_bytes() == screen_block_bytes);

}  // namespace

void encode_screen(screen::ScreenSurface& surface, int mark_colour, ScreenBlock& block) {
  for (int y = 0; y < screen::height; ++y) {
    for (int g = 0; g < groups_per_row; ++g) {
      const int x = 8 * g;
      PixelGroup colours;
      for (int k = 0; k < 8; ++k) colours[static_cast<std::size_t>(k)] = static_cast<float>(surface.read_pixel(x + k, y));
      // Each pixel is read before its mark is set, so the marks never reach the file.
      for (int k = 0; k < 8; ++k) surface.set_pixel(x + k, y, mark_colour);
      const PlaneBytes planes = pack_group(colours);
      for (std::size_t p = 0; p < planes.size(); ++p) block[screen_planar_layout.offset(y, static_cast<int>(p), g)] = planes[p];
    }
  }
}

}  // namespace encode
