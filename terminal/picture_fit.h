// SPDX-License-Identifier: MIT
#pragma once
// Where the 320 x 200 picture goes in a terminal window: as large as fits,
// centred, with the 4:3 shape it had on a VGA monitor (its pixels were taller
// than wide).
namespace terminal {

struct WindowSize {
  int columns = 80;  // character cells, >= 1
  int rows = 24;     // character cells, >= 1
  int width_px = 0;  // whole window in pixels; 0 when the terminal does not say
  int height_px = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// A cell of a typical terminal font is about twice as tall as wide.
constexpr int assumed_cell_width_px = 10;
constexpr int assumed_cell_height_px = 20;

struct PictureFit {
  int columns = 0;  // 1..window columns
  int rows = 0;     // 1..usable rows
  int left = 0;     // first column, 0-based
  int top = 0;      // first row, 0-based
  int cell_width_px = assumed_cell_width_px;
  int cell_height_px = assumed_cell_height_px;
  friend bool operator==(const PictureFit&, const PictureFit&) = default;
};

// `usable_rows` may be less than the window's rows (pixel graphics keep the
// last row free so the terminal does not scroll).
PictureFit fit_picture(const WindowSize& window, int usable_rows);

}  // namespace terminal
