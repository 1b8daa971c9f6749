// SPDX-License-Identifier: MIT
#pragma once
// The terminal as a program uses it: the console (keyboard, text screen, line
// editing, the terminal given back on every way out) and the live view of the
// graphics screen, joined so that the view comes on and goes off with the
// graphics mode and shows each finished step. Both programs make one in main.
#include "platform/vga_adapter.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_preview.h"

namespace host {
class BreakSignal;
}  // namespace host

namespace terminal {

class TerminalSession {
 public:
  // Shows `vga` while the graphics mode is on, unless standard output is no
  // terminal, TERM is dumb or unset, or QUARZINE_NO_PREVIEW is set. `vga`
  // and `breaks` must outlive the session.
  TerminalSession(platform::vga::VgaAdapter& vga, const host::BreakSignal* breaks);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  terminal::TerminalConsole& console() { return console_; }
  const TerminalPreview& preview() const { return preview_; }

 private:
  platform::vga::VgaAdapter& vga_;
  TerminalPreview preview_;  // made first, so it outlives the console that drives it
  terminal::TerminalConsole console_;
};

}  // namespace terminal
