// SPDX-License-Identifier: MIT
// The cost of one frame of the terminal view: the 320 x 200 picture turned into
// symbols or pixel graphics for a few usual terminals and written to /dev/null.
// The view spaces its frames by what they cost; these figures say how far
// apart that puts them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/vga_adapter.h"
#include "terminal/terminal_preview.h"

namespace {

struct Terminal {
  const char* name;
  std::vector<std::string> environment;
  terminal::WindowSize window;
  terminal::PixelMode pixels;
};

// A 16-colour picture with detail everywhere, so no cell is a plain block.
void paint(platform::vga::VgaAdapter& vga) {
  for (int colour = 0; colour < 16; ++colour)
    vga.dac[colour] = {static_cast<uint8_t>(colour * 4), static_cast<uint8_t>(63 - colour * 4),
                       static_cast<uint8_t>((colour * 23) % 64)};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      vga.linear[static_cast<std::size_t>(y * 320 + x)] = static_cast<uint8_t>((x / 3 + y / 5 + x * y) % 16);
}

void frame(benchmark::State& state, const Terminal& terminal) {
  platform::vga::VgaAdapter vga;
  paint(vga);
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd < 0) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  terminal::TerminalPreview::Options options;
  options.enabled = true;
  options.fd = null_fd;
  options.environment = terminal.environment;
  options.window_size = [&] { return terminal.window; };
  // A clock that stands still while a frame is made and jumps an hour between
  // changes: every change is due and affordable, so each one is drawn.
  terminal::TerminalPreview::Clock::time_point instant{};
  options.clock = [&instant] { return instant; };
  options.watch_resize = false;
  {
    terminal::TerminalPreview preview(vga, options);
    if (preview.capabilities().pixels != terminal.pixels) {
      state.SkipWithError("the terminal's abilities were not detected as expected");
    } else {
      preview.enter();
      for (auto _ : state) {
        vga.linear[0] ^= 1;  // frames are made only for a changed picture
        instant += std::chrono::hours(1);
        preview.picture_changed();
      }
      if (preview.frames_drawn() < state.iterations()) state.SkipWithError("not every change was drawn");
      state.SetItemsProcessed(state.iterations());
    }
  }
  ::close(null_fd);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  static const Terminal terminals[] = {
      {"tmux_100x40_symbols", {"TERM=screen-256color"}, {100, 40, 0, 0}, terminal::PixelMode::symbols},
      {"xterm_200x60_truecolour",
       {"TERM=xterm-256color", "COLORTERM=truecolor"},
       {200, 60, 0, 0},
       terminal::PixelMode::symbols},
      {"foot_100x40_sixels", {"TERM=foot"}, {100, 40, 1000, 800}, terminal::PixelMode::sixels},
      {"kitty_100x40_graphics", {"TERM=xterm-kitty"}, {100, 40, 1000, 800}, terminal::PixelMode::kitty},
  };
  for (const Terminal& terminal : terminals)
    benchmark::RegisterBenchmark((std::string("frame/") + terminal.name).c_str(), [&terminal](benchmark::State& state) {
      frame(state, terminal);
    })->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
