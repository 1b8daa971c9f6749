// SPDX-License-Identifier: MIT
// A program's terminal at the moment it ends abnormally, for the tmux tests:
// writes its process id into the file named by its argument, shows a picture on the graphics view (alternate
// screen, cursor hidden) and waits for a key in raw mode, as tarvo does at its
// end. The key picks the way out: q ends normally, s/b/f/i/a raise SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, n writes through a null pointer; any other
// way (Ctrl+C, a signal sent by the test) is the test's to choose.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "terminal/terminal_session.h"

namespace {

__attribute__((no_sanitize("undefined"))) void write_through_null() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) std::ofstream(argv[1]) << ::getpid() << "\n";
  auto vga = std::make_unique<platform::vga::VgaAdapter>();
  for (int k = 0; k < 16; ++k) vga->dac[k] = {static_cast<uint8_t>(k * 4), 63, static_cast<uint8_t>(63 - k * 4)};
  for (int offset = 0; offset < 64000; ++offset) vga->linear[offset] = static_cast<uint8_t>((offset / 320) / 13);

  terminal::TerminalSession session(*vga, nullptr);
  terminal::TerminalConsole& console = session.console();
  console.set_colour(platform::console::yellow);
  console.print("probe\n");
  console.graphics_mode_changed(true);
  console.present_graphics();
  const platform::console::KeyRead key = console.read_key();
  switch (key.key) {
    case 's':
      std::raise(SIGSEGV);
      break;
    case 'b':
      std::raise(SIGBUS);
      break;
    case 'f':
      std::raise(SIGFPE);
      break;
    case 'i':
      std::raise(SIGILL);
      break;
    case 'a':
      std::abort();
    case 'n':
      write_through_null();
      break;
    default:
      break;
  }
  console.graphics_mode_changed(false);
  console.print("left\n");
  return 0;
}
