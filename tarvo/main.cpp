// SPDX-License-Identifier: MIT
// tarvo: builds Quarzine's MOVING.DAT from three GIF pictures.
#include <cstdio>
#include <memory>

#include "host/break_signal.h"
#include "platform/machine.h"
#include "screen/screen_surface.h"
#include "tarvo/context.h"
#include "tarvo/tarvo_run.h"
#include "tarvo/usage.h"
#include "terminal/terminal_session.h"
#include "version/standard_options.h"

int main(int argc, char** argv) {
  // --help and --version alone are answered; any other arguments are ignored.
  if (const auto option = version::standard_option(argc, argv)) {
    return version::answer_standard_option(*option, "tarvo", tarvo::usage_text);
  }
  tarvo::RunEnd end;
  {
    // Ctrl+C only ends a read that is waiting; it never cuts a write short,
    // so no temporary file is left behind.
    host::BreakSignal breaks;
    // The machine holds the four 64 KiB video planes: too large for a stack.
    const auto owned_machine = std::make_unique<platform::Machine>();
    platform::Machine& machine = *owned_machine;
    terminal::TerminalSession terminal(machine.vga, &breaks);
    screen::ScreenSurface surface(machine.vga, terminal.console());
    tarvo::TarvoContext context{machine, surface, terminal.console()};
    end = tarvo::run_tarvo(context);
  }  // the terminal is given back here, before the report
  if (!end.report.empty()) std::fprintf(stderr, "%s\n", end.report.c_str());
  return end.status;
}
