#include "encode/write_strip_dat.h"

#include <array>
#include <cstdint>
#include <string>

#include "encode/planar_group.h"
#include "platform/replacing_file.h"

namespace encode {
namespace {

constexpr int strip_rows = 16;
constexpr int groups_per_band = screen::width / 8;   // 40
constexpr int groups_per_row = 2 * groups_per_band;  // 80
constexpr std::size_t plane_block_bytes = strip_row_bytes / 4;

using StripBytes = std::array<uint8_t, strip_dat_bytes>;

void encode_strip(screen::ScreenSurface& surface, StripBytes& strip) {
  for (int r = 0; r < strip_rows; ++r) {
    uint8_t* row = strip.data() + static_cast<std::size_t>(r) * strip_row_bytes;
    for (int g = 0; g < groups_per_row; ++g) {
      // Groups 0..39 come from screen row r, groups 40..79 from row r + 17.
      const int band_offset = g < groups_per_band ? 0 : strip_second_band;
      const int x = 8 * (g % groups_per_band);
      const int y = r + band_offset;
      PixelGroup colours;
      for (int k = 0; k < 8; ++k) colours[static_cast<std::size_t>(k)] = static_cast<float>(surface.read_pixel(x + k, y));
      surface.draw_line(x, x + 7, y, strip_mark_colour);
      const PlaneBytes planes = pack_group(colours);
      for (std::size_t p = 0; p < planes.size(); ++p) row[p * plane_block_bytes + static_cast<std::size_t>(g)] = planes[p];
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
