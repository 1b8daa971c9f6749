#include "encode/screen_rows.h"

#include "encode/planar_group.h"

namespace encode {
namespace {

constexpr int groups_per_row = screen::width / 8;  // 40
constexpr std::size_t plane_block_bytes = screen_row_bytes / 4;

}  // namespace

void encode_screen(screen::ScreenSurface& surface, int mark_colour, ScreenBlock& block) {
  for (int y = 0; y < screen::height; ++y) {
    uint8_t* row = block.data() + static_cast<std::size_t>(y) * screen_row_bytes;
    for (int g = 0; g < groups_per_row; ++g) {
      const int x = 8 * g;
      PixelGroup colours;
      for (int k = 0; k < 8; ++k) colours[static_cast<std::size_t>(k)] = static_cast<float>(surface.read_pixel(x + k, y));
      // Each pixel is read before its mark is set, so the marks never reach the file.
      for (int k = 0; k < 8; ++k) surface.set_pixel(x + k, y, mark_colour);
      const PlaneBytes planes = pack_group(colours);
      for (std::size_t p = 0; p < planes.size(); ++p) row[p * plane_block_bytes + static_cast<std::size_t>(g)] = planes[p];
    }
  }
}

}  // namespace encode
