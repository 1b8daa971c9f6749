// SPDX-License-Identifier: MIT
#pragma once
// Everything one run of pixbake works with, made once in main and handed to
// each step. Tests make their own with a ScriptedConsole.
#include "host/break_signal.h"
#include "pixbake/exit_screen.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "screen/screen_surface.h"

namespace pixbake {

struct PixbakeContext {
  platform::Machine& machine;
  screen::ScreenSurface& surface;
  platform::console::Console& console;
  const host::BreakSignal& breaks;  // looked at before every step
  ExitMessages exit_messages{};
};

}  // namespace pixbake
