// SPDX-License-Identifier: MIT
#include "terminal/terminal_session.h"

namespace terminal {

TerminalSession::TerminalSession(platform::vga::VgaAdapter& vga, const host::BreakSignal* breaks)
    : vga_(vga), preview_(vga, TerminalPreview::from_environment()), console_(breaks) {
  console_.show_graphics_on(&preview_);
  if (preview_.enabled()) vga_.observer = &preview_;
}

TerminalSession::~TerminalSession() {
  console_.restore();  // leaves the view before the adapter stops reporting to it
  if (vga_.observer == &preview_) vga_.observer = nullptr;
}

}  // namespace terminal
