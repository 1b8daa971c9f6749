// SPDX-License-Identifier: MIT
#pragma once
// The one display both programs use: the 80-column colour text screen of the
// dialogue, and the 320 x 200 graphics screen of 8-bit colour numbers with a
// 256-entry palette. The graphics memory is the VGA adapter's 256-colour
// linear window, so the decoder's writes and `read_pixel` see the same bytes.
#include <array>
#include <cstdint>
#include <span>

#include "platform/console.h"
#include "platform/vga_adapter.h"

namespace screen {

constexpr int width = 320;
constexpr int height = 200;

// red + 256 * green + 65536 * blue, each level 0..63; -1 leaves a register alone.
using PackedColour = int32_t;
using PaletteTable = std::array<PackedColour, 256>;

enum class Mode { text, graphics };

class ScreenSurface {
 public:
  ScreenSurface(platform::vga::VgaAdapter& vga, platform::console::Console& console);

  // Graphics mode: every byte of the window becomes 0, the palette the default one.
  void set_graphics_mode();
  void load_palette(const PaletteTable& table);
  // Colour number 0..255 of pixel (x, y); -1 outside the 320 x 200 area.
  int read_pixel(int x, int y) const;
  // Stores the low 8 bits of c; nothing happens outside the screen.
  void set_pixel(int x, int y, int c);
  // A solid line from (x1, y) to (x2, y), both ends included; off-screen pixels left out.
  void draw_line(int x1, int x2, int y, int c);

  // The 320 colour numbers of row y (0..199), leftmost first: what read_pixel
  // gives for each, for readers of whole rows.
  std::span<const uint8_t, width> row(int y) const;
  // Row y in colour c, eight pixels at a time from the left: the same as
  // draw_line(x, x + 7, y, c) for x = 0, 8, ..., 312. Whoever watches the
  // picture hears of each group; with nobody watching the row is filled at once.
  void draw_row_in_groups(int y, int c);

  // Text mode, cleared, cursor at the top left.
  void set_text_mode();
  void clear_text();
  void set_text_colour(int colour);

  // Called when a step that changed the picture (a decode, a writer) ends, so
  // that wherever the screen is shown it is shown as it is now.
  void present();

  Mode mode() const { return mode_; }
  platform::vga::VgaAdapter& vga() { return vga_; }
  platform::console::Console& console() { return console_; }

 private:
  platform::vga::VgaAdapter& vga_;
  platform::console::Console& console_;
  Mode mode_ = Mode::text;
};

}  // namespace screen
