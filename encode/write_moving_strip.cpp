// SPDX-License-Identifier: MIT
#include "encode/write_moving_strip.h"

#include <string>

#include "encode/screen_rows.h"

namespace encode {
// Reading blanks the surface before anything is written, so a failed write also leaves a blank
// screen; opening and committing the file stay with the caller.
WriteResult write_moving_strip(screen::ScreenSurface& surface, host::ReplacingFile& file) {
  ScreenBlock block;
  encode_screen(surface, moving_mark_colour, block);
  const platform::dos::DosResult written = file.write(block.data(), static_cast<uint16_t>(block.size()));
  if (!written.ok()) return write_failure(file.target_path(), written.value);
  return {};
}

}  // namespace encode
