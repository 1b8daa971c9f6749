// SPDX-License-Identifier: MIT
#include "terminal/picture_fit.h"

#include <gtest/gtest.h>

namespace {

using terminal::PictureFit;
using terminal::WindowSize;

// The first four expected numbers are columns, rows, left and top; the last two are a cell's size
// in pixels: 1000 / 100 by 300 / 30 gives 10 x 10, and 10 x 20 stands in where the window reports
// no pixels.
TEST(PictureFit, KeepsTheMonitorShapeAndCentres) {
  struct Case {
    const char* what;
    WindowSize window;
    int usable_rows;
    PictureFit expected;
  };
  // 100 columns x 3 / 8 is 37.5 rows, rounded to 38; of the 2 rows left over, one goes above. Zero
  // usable rows still give a picture of one row.
  const Case cases[] = {
      // Cells twice as tall as wide: 4:3 needs 8 cells across for every 3 down.
      {"wide window, height decides", {200, 30}, 30, {80, 30, 60, 0, 10, 20}},
      {"narrow window, width decides", {80, 60}, 60, {80, 30, 0, 15, 10, 20}},
      {"100 x 40", {100, 40}, 40, {100, 38, 0, 1, 10, 20}},
      {"a row kept free for pixel graphics", {200, 31}, 30, {80, 30, 60, 0, 10, 20}},
      // Square cells (as reported in pixels): 4 across for every 3 down.
      {"square cells", {100, 30, 1000, 300}, 30, {40, 30, 30, 0, 10, 10}},
      {"tiny window", {1, 1}, 1, {1, 1, 0, 0, 10, 20}},
      {"no usable rows", {10, 1}, 0, {3, 1, 3, 0, 10, 20}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal::fit_picture(c.window, c.usable_rows), c.expected) << c.what;
  }
}

TEST(PictureFit, NeverLeavesTheWindow) {
  for (int columns = 1; columns <= 120; columns += 7) {
    for (int rows = 1; rows <= 60; rows += 5) {
      const PictureFit fit = terminal::fit_picture({columns, rows}, rows);
      EXPECT_GE(fit.left, 0);
      EXPECT_GE(fit.top, 0);
      EXPECT_LE(fit.left + fit.columns, columns) << columns << "x" << rows;
      EXPECT_LE(fit.top + fit.rows, rows) << columns << "x" << rows;
      // Without this check a fit of one cell everywhere would pass the bounds above.
      EXPECT_TRUE(fit.columns == columns || fit.rows == rows) << "fills one side: " << columns << "x" << rows;
    }
  }
}

}  // namespace
