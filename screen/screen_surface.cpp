// SPDX-License-Identifier: MIT
#include "screen/screen_surface.h"

#include <algorithm>

#include "host/zero_fill.h"

namespace screen {
namespace {

// The 16 standard colours of a freshly set graphics mode; registers 16..255 start black.
constexpr std::array<platform::vga::DacRegister, 16> default_colours{{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

// Keeps the 320 x 200 picture as one byte a pixel in the VGA adapter's linear memory, at y * 320 +
// x, so pixel (5, 2) is byte 645. Calls that change the picture or palette tell the adapter
// through picture_changed; mode switches and text calls go to the console. Pixels and lines are
// clipped, so an x of 320 does not land in the next row.
bool on_screen(int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; }

}  // namespace

ScreenSurface::ScreenSurface(platform::vga::VgaAdapter& vga, platform::console::Console& console)
    : vga_(vga), console_(console) {}

void ScreenSurface::set_graphics_mode() {
  host::zero_fill(vga_.linear.data(), vga_.linear.size());
  vga_.dac.fill({});
  std::copy(default_colours.begin(), default_colours.end(), vga_.dac.begin());
  // The console hears only of a real change of mode, but memory and palette are reset on each
  // call.
  if (mode_ != Mode::graphics) {
    mode_ = Mode::graphics;
    console_.graphics_mode_changed(true);
  }
  vga_.picture_changed();
}

void ScreenSurface::load_palette(const PaletteTable& table) {
  for (std::size_t k = 0; k < table.size(); ++k) {
    const PackedColour packed = table[k];
    // Tested before unpacking: the masks would make -1 into 63, 63, 63, which is white.
    if (packed == -1) continue;
    // 5418 is 42 + 256 * 21 and unpacks to {42, 21, 0}.
    vga_.dac[k] = {static_cast<uint8_t>(packed & 63), static_cast<uint8_t>((packed >> 8) & 63),
                   static_cast<uint8_t>((packed >> 16) & 63)};
  }
  vga_.picture_changed();
}

int ScreenSurface::read_pixel(int x, int y) const {
  if (!on_screen(x, y)) return -1;
  return vga_.linear[static_cast<std::size_t>(y * width + x)];
}

void ScreenSurface::set_pixel(int x, int y, int c) {
  if (!on_screen(x, y)) return;
  vga_.linear[static_cast<std::size_t>(y * width + x)] = static_cast<uint8_t>(c & 0xFF);
  vga_.picture_changed();
}

void ScreenSurface::draw_line(int x1, int x2, int y, int c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y >= height) return;
  const int from = std::max(x1, 0);
  const int to = std::min(x2, width - 1);
  // A line from 330 to 340 gives from 330 and to 319: nothing is drawn and no change is reported.
  if (from > to) return;
  std::fill_n(vga_.linear.begin() + y * width + from, to - from + 1, static_cast<uint8_t>(c & 0xFF));
  vga_.picture_changed();
}

// y must be 0..199, as it is not checked here. The span views the live memory, so later drawing
// shows through it.
std::span<const uint8_t, width> ScreenSurface::row(int y) const {
  return std::span<const uint8_t, width>(vga_.linear.data() + static_cast<std::size_t>(y) * width, width);
}

void ScreenSurface::draw_row_in_groups(int y, int c) {
  if (y < 0 || y >= height) return;
  uint8_t* first = vga_.linear.data() + static_cast<std::size_t>(y) * width;
  const auto colour = static_cast<uint8_t>(c & 0xFF);
  if (vga_.observer == nullptr) {
    std::fill_n(first, width, colour);
    return;
  }
  // 320 is a multiple of 8, so 40 groups end exactly at the right edge, with one report after
  // each.
  for (int x = 0; x < width; x += 8) {
    std::fill_n(first + x, 8, colour);
    vga_.picture_changed();
  }
}

void ScreenSurface::set_text_mode() {
  if (mode_ != Mode::text) {
    mode_ = Mode::text;
    console_.graphics_mode_changed(false);
  }
  console_.set_colour(platform::console::light_grey);
  console_.clear_screen();
}

void ScreenSurface::clear_text() { console_.clear_screen(); }

void ScreenSurface::set_text_colour(int colour) { console_.set_colour(colour & 15); }

void ScreenSurface::present() {
  if (mode_ == Mode::graphics) console_.present_graphics();
}

}  // namespace screen
