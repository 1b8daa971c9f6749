// SPDX-License-Identifier: MIT
#include "convert/target_write.h"

#include "encode/write_screen_dat.h"
#include "encode/write_strip_dat.h"

namespace convert {

// Chooses the writer by the target's layout and returns its result unchanged, so the caller sees a
// failure or a break as that writer reported it.
encode::WriteResult write_target(screen::ScreenSurface& surface, platform::dos::DosFiles& dos,
                                 const encode::Target& target, std::string_view output_path,
                                 const host::BreakSignal* breaks) {
  switch (target.layout) {
    case encode::TargetLayout::full_screen:
      return encode::write_screen_dat(surface, dos, output_path, full_screen_mark_colour, breaks);
    case encode::TargetLayout::strip:
      return encode::write_strip_dat(surface, dos, output_path, breaks);
    // Leaves the switch for the failure below without calling a writer, so the surface stays
    // unread.
    case encode::TargetLayout::moving:
      break;
  }
  return encode::write_failure(std::string(output_path), platform::dos::general_failure);
}

}  // namespace convert
