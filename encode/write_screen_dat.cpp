// SPDX-License-Identifier: MIT
#include "encode/write_screen_dat.h"

#include <string>

#include "encode/nearest_integer.h"
#include "encode/screen_rows.h"
#include "host/replacing_file.h"

namespace encode {

// The file is opened before the screen is touched, so a failed open leaves the surface unmarked. A
// write or commit that fails later returns with the marks already drawn.
WriteResult write_screen_dat(screen::ScreenSurface& surface, platform::dos::DosFiles& dos, std::string_view output_path,
                             float mark_colour, const host::BreakSignal* breaks) {
  host::ReplacingFile file(dos, std::string(output_path), breaks);
  if (const platform::dos::DosResult opened = file.open(); !opened.ok()) {
    return write_failure(std::string(output_path), opened.value);
  }

  ScreenBlock block;
  encode_screen(surface, nearest_int32(mark_colour), block);

  // One write for the whole file: 32,000 bytes fit a single DOS call.
  if (const platform::dos::DosResult written = file.write(block.data(), static_cast<uint16_t>(block.size()));
      !written.ok()) {
    return write_failure(std::string(output_path), written.value);
  }
  // A commit can end through a break as well as a DOS error, so its failure goes to
  // commit_failure, which asks `file` which it was.
  if (const platform::dos::DosResult committed = file.commit(); !committed.ok())
    return commit_failure(file, committed.value);
  return {};
}

}  // namespace encode
