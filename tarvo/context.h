// SPDX-License-Identifier: MIT
#pragma once
// Everything one run of tarvo works with, made once in main and handed to
// each step. Tests make their own with a ScriptedConsole.
#include "platform/console.h"
#include "platform/machine.h"
#include "screen/screen_surface.h"

namespace tarvo {

struct TarvoContext {
  platform::Machine& machine;
  screen::ScreenSurface& surface;
  platform::console::Console& console;
};

}  // namespace tarvo
