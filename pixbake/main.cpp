// SPDX-License-Identifier: MIT
// pixbake: turns a GIF picture into one of Quarzine's .DAT files.
#include <cstdio>
#include <memory>

#include "host/break_signal.h"
#include "pixbake/command_tail.h"
#include "pixbake/context.h"
#include "pixbake/pixbake_run.h"
#include "pixbake/usage.h"
#include "platform/machine.h"
#include "screen/screen_surface.h"
#include "terminal/terminal_session.h"
#include "version/standard_options.h"

int main(int argc, char** argv) {
  // Answered before the terminal is touched; "/V" and "/?" go the DOS way below.
  if (const auto option = version::standard_option(argc, argv)) {
    return version::answer_standard_option(*option, "pixbake", pixbake::usage_text);
  }
  const std::string tail = pixbake::command_tail(argc, argv);
  pixbake::RunEnd end;
  {
    host::BreakSignal breaks;
    // The machine holds the four 64 KiB video planes: too large for a stack.
    const auto owned_machine = std::make_unique<platform::Machine>();
    platform::Machine& machine = *owned_machine;
    terminal::TerminalSession terminal(machine.vga, &breaks);
    screen::ScreenSurface surface(machine.vga, terminal.console());
    pixbake::PixbakeContext context{machine, surface, terminal.console(), breaks};
    end = pixbake::run_pixbake(context, tail);
  }  // the terminal is given back here, before the report
  if (!end.report.empty()) std::fprintf(stderr, "%s\n", end.report.c_str());
  return end.status;
}
