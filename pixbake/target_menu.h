// SPDX-License-Identifier: MIT
#pragma once
// The menu of the ten target files: a key picks a row, Y confirms it, N shows
// the menu again, ESC leaves the program through the exit screen.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace pixbake {

struct TargetChoice {
  platform::console::ReadStatus status = platform::console::ReadStatus::ok;  // not ok: no choice was made
  std::string target_name;                                                   // empty when the user left with ESC
  int16_t exit_requested = 0;                                                // 1 after ESC in the menu
  bool awaiting_confirmation = false;                                        // where a failed read happened
};

[[nodiscard]] TargetChoice choose_target(platform::console::Console& console);

}  // namespace pixbake
