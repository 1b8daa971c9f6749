#include "encode/write_strip_dat.h"

#include <array>
#include <cstdint>
#include <string>

#include "encode/planar_group.h"
#include "encode/planar_layout.h"
#include "platform/replacing_file.h"

namespace encode {
namespace {

constexpr int strip_rows = strip_planar_layout.rows;            // 16
constexpr int groups_per_row = strip_planar_layout.row_pixels / 8;  // 80
static_assert(strip_planar_layout.file_bytes() == strip_dat_bytes);
static_assert(strip_second_band_row == strip_second_band);

using StripBytes = std::array<uint8_t, strip_dat_bytes>;

void encode_strip(screen::ScreenSurface& surface, StripBytes& strip) {
  for (int r = 0; r < strip_rows; ++r) {
    for (int g = 0; g < groups_per_row; ++g) {
      // Groups 0..39 come from screen row r, groups 40..79 from row r + 17.
      const ScreenPoint at = strip_point_on_screen(8 * g, r);
      const int x = at.x;
      const int y = at.y;
      PixelGroup colours;
      for (int k = 0; k < 8; ++k) colours[static_cast<std::size_t>(k)] = static_cast<float>(surface.read_pixel(x + k, y));
      surface.draw_line(x, x + 7, y, strip_mark_colour);
      const PlaneBytes planes = pack_group(colours);
      for (std::size_t p = 0; p < planes.size(); ++p) strip[strip_planar_layout.offset(r, static_cast<int>(p), g)] = planes[p];
    }
  }
}

}  // namespace

WriteResult write_strip_dat(screen::ScreenSurface& surface, dos::DosFiles& dos, std::string_view output_path,
                            const console::BreakSignal* breaks) {
  dos::ReplacingFile file(dos, std::string(output_path), breaks);
  if (const dos::DosResult opened = file.open(); !opened.ok()) {
    return write_failure(std::string(output_path), opened.value);
  }

  StripBytes strip;
  encode_strip(surface, strip);

  if (const dos::DosResult written = file.write(strip.data(), static_cast<uint16_t>(strip.size())); !written.ok()) {
    return write_failure(std::string(output_path), written.value);
  }
  if (const dos::DosResult committed = file.commit(); !committed.ok()) return commit_failure(file, committed.value);
  return {};
}

}  // namespace encode
