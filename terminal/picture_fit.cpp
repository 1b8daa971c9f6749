// SPDX-License-Identifier: MIT
#include "terminal/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace terminal {
namespace {

constexpr double display_aspect = 4.0 / 3.0;  // width : height on the monitor

}  // namespace

PictureFit fit_picture(const WindowSize& window, int usable_rows) {
  PictureFit fit;
  const int columns = std::max(window.columns, 1);
  // The inner max keeps the upper bound at 1 or more, since std::clamp needs low <= high.
  const int rows = std::clamp(usable_rows, 1, std::max(window.rows, 1));
  if (window.width_px > 0 && window.height_px > 0) {
    // At least 1, because the cell width is a divisor below.
    fit.cell_width_px = std::max(window.width_px / columns, 1);
    fit.cell_height_px = std::max(window.height_px / std::max(window.rows, 1), 1);
  }
  // Cells across for every cell down when the picture keeps its shape.
  const double across_per_down = display_aspect * fit.cell_height_px / fit.cell_width_px;

  // With cells of 10 x 20 the ratio is 2.67: 24 rows want 64 columns, which fit in 80 and leave
  // `left` at 8.
  const double width_at_full_height = rows * across_per_down;
  if (width_at_full_height <= columns) {
    fit.rows = rows;
    fit.columns = std::clamp(static_cast<int>(std::lround(width_at_full_height)), 1, columns);
  } else {
    // Too narrow for full height: 40 columns and 24 rows give 15 rows, with `top` at 4.
    fit.columns = columns;
    fit.rows = std::clamp(static_cast<int>(std::lround(columns / across_per_down)), 1, rows);
  }
  fit.left = (columns - fit.columns) / 2;
  fit.top = (rows - fit.rows) / 2;
  return fit;
}

}  // namespace terminal
