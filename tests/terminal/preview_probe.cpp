// SPDX-License-Identifier: MIT
// Shows a picture graded row by row through the terminal preview, for the tmux tests:
// enters on start, leaves at the first line typed, ends at the second.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "terminal/terminal_preview.h"

int main() {
  auto vga = std::make_unique<platform::vga::VgaAdapter>();
  // A colour of its own for every row, so every cell row differs from the one above.
  for (int k = 0; k < 200; ++k) {
    vga->dac[k] = {static_cast<uint8_t>(k * 63 / 199), 63, static_cast<uint8_t>(63 - k * 63 / 199)};
  }
  for (int offset = 0; offset < 64000; ++offset) vga->linear[offset] = static_cast<uint8_t>(offset / 320);
  std::printf("before\n");
  std::fflush(stdout);
  terminal::TerminalPreview preview(*vga, terminal::TerminalPreview::from_environment());
  preview.enter();
  preview.flush();
  // Until a line is typed, redraw after resizes.
  pollfd input{0, POLLIN, 0};
  while (poll(&input, 1, 50) == 0) preview.flush();
  char key;
  (void)::read(0, &key, 1);
  preview.leave();
  std::printf("left, %s\n", preview.enabled() ? "shown" : "not shown");
  std::fflush(stdout);
  (void)::read(0, &key, 1);
  return 0;
}
