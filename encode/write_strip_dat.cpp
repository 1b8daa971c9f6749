// SPDX-License-Identifier: MIT
#include "encode/write_strip_dat.h"

#include <array>
#include <cstdint>
#include <string>

#include "encode/planar_layout.h"
#include "encode/planar_row.h"
#include "host/replacing_file.h"

namespace encode {
namespace {

constexpr int strip_rows = strip_planar_layout.rows;  // 16
// Handed to pack_planar_row as the step from one plane to the next, so a half row of 40 bytes
// lands inside each 80-byte block.
constexpr std::size_t plane_block_bytes = strip_planar_layout.plane_bytes();
constexpr std::size_t band_bytes = strip_band_width / 8;
// 16 rows of 4 planes of 80 bytes must come to the 5,120 bytes StripBytes holds; changing one side
// alone stops the build.
static_assert(strip_planar_layout.file_bytes() == strip_dat_bytes);
static_assert(strip_second_band_row == strip_second_band);

using StripBytes = std::array<uint8_t, strip_dat_bytes>;

// Fills one 640-pixel row a turn from two screen rows: r = 3 takes rows 3 and 20, the last turn
// rows 15 and 32.
void encode_strip(screen::ScreenSurface& surface, StripBytes& strip) {
  for (int r = 0; r < strip_rows; ++r) {
    uint8_t* row = strip.data() + strip_planar_layout.offset(r, 0, 0);
    // Bytes 0..39 of each plane block come from screen row r, bytes 40..79
    // from row r + 17; each row is marked in groups once it is read.
    pack_planar_row(surface.row(r), row, plane_block_bytes);
    // Marking has to follow the packing of the same row, or the mark colour would be packed in
    // place of the picture.
    surface.draw_row_in_groups(r, strip_mark_colour);
    pack_planar_row(surface.row(r + strip_second_band), row + band_bytes, plane_block_bytes);
    surface.draw_row_in_groups(r + strip_second_band, strip_mark_colour);
  }
}

}  // namespace

WriteResult write_strip_dat(screen::ScreenSurface& surface, platform::dos::DosFiles& dos, std::string_view output_path,
                            const host::BreakSignal* breaks) {
  host::ReplacingFile file(dos, std::string(output_path), breaks);
  if (const platform::dos::DosResult opened = file.open(); !opened.ok()) {
    return write_failure(std::string(output_path), opened.value);
  }

  // Starts uninitialised; encode_strip fills it all, 16 rows x 2 halves x 4 planes x 40 bytes.
  StripBytes strip;
  encode_strip(surface, strip);

  if (const platform::dos::DosResult written = file.write(strip.data(), static_cast<uint16_t>(strip.size()));
      !written.ok()) {
    return write_failure(std::string(output_path), written.value);
  }
  if (const platform::dos::DosResult committed = file.commit(); !committed.ok())
    return commit_failure(file, committed.value);
  return {};
}

}  // namespace encode
