#pragma once
// Everything one run of pixbake works with, made once in main and handed to
// each step. Tests make their own with a ScriptedConsole.
#include "pixbake/exit_screen.h"
#include "platform/break_signal.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "screen/screen_surface.h"

namespace pixbake {

struct PixbakeContext {
  Machine& machine;
  screen::ScreenSurface& surface;
  console::Console& console;
  const console::BreakSignal& breaks;  // looked at before every step
  ExitMessages exit_messages{};
};

}  // namespace pixbake
