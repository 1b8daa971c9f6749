#pragma once
// The console behind qdat's emulated screen: qdat talks to its user through
// standard output and standard error, never through the DOS text screen.
#include "platform/console.h"
#include "platform/machine.h"
#include "screen/screen_surface.h"

namespace qdat {

struct QuietConsole final : platform::console::Console {
  void print(std::string_view) override {}
  void set_colour(int) override {}
  void clear_screen() override {}
  void bell() override {}
  platform::console::LineRead read_line() override { return {platform::console::ReadStatus::end_of_input, {}}; }
  platform::console::KeyRead read_key() override { return {platform::console::ReadStatus::end_of_input, 0}; }
  platform::console::ReadStatus wait_key() override { return platform::console::ReadStatus::end_of_input; }
};

// An emulated machine with its screen and a quiet console: a picture of its
// own, so several can wait to be written or shown.
struct QuietScreen {
  platform::Machine machine;
  QuietConsole console;
  screen::ScreenSurface surface{machine.vga, console};
};

}  // namespace qdat
