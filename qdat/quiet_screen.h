// SPDX-License-Identifier: MIT
#pragma once
// qdat's emulated screens: qdat talks to its user through standard output and
// standard error, never through the DOS text screen.
#include "platform/machine.h"
#include "platform/null_console.h"
#include "screen/screen_surface.h"

namespace qdat {

// An emulated machine with its screen and a quiet console: a picture of its
// own, so several can wait to be written or shown.
struct QuietScreen {
  // qdat's names are host paths (see host_machine.h).
  QuietScreen() { machine.dos.set_host_names(true); }

  platform::Machine machine;
  platform::console::NullConsole console;
  screen::ScreenSurface surface{machine.vga, console};
};

}  // namespace qdat
