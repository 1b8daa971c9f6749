// SPDX-License-Identifier: MIT
#include "encode/screen_rows.h"

#include "encode/planar_layout.h"
#include "encode/planar_row.h"

namespace encode {
namespace {

constexpr std::size_t plane_block_bytes = screen_planar_layout.plane_bytes();
static_assert(screen_planar_layout.row_bytes() == screen_row_bytes);
static_assert(screen_planar_layout.file_bytes() == screen_block_bytes);

}  // namespace

void encode_screen(screen::ScreenSurface& surface, int mark_colour, ScreenBlock& block) {
  for (int y = 0; y < screen::height; ++y) {
    uint8_t* row = block.data() + screen_planar_layout.offset(y, 0, 0);
    pack_planar_row(surface.row(y), row, plane_block_bytes);
    // The marks come after the whole row is read, group by group from the
    // left, so they never reach the file and appear as if each group were
    // marked right after its reading.
    surface.draw_row_in_groups(y, mark_colour);
  }
}

}  // namespace encode
