// SPDX-License-Identifier: MIT
#include "screen/screen_surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// A console that only counts what the surface asks of it.
struct CountingConsole : platform::console::Console {
  int clears = 0;
  int colour = 7;
  // Switches in the order they were reported, true for graphics, so a test can compare the whole
  // history and catch a missing or repeated report.
  std::vector<bool> mode_changes;
  void print(std::string_view) override {}
  void set_colour(int c) override { colour = c; }
  void clear_screen() override { ++clears; }
  void bell() override {}
  // All three reads report end of input at once, so a test can never hang waiting for a keyboard.
  platform::console::LineRead read_line() override { return {platform::console::ReadStatus::end_of_input, {}}; }
  platform::console::KeyRead read_key() override { return {platform::console::ReadStatus::end_of_input, 0}; }
  platform::console::ReadStatus wait_key() override { return platform::console::ReadStatus::end_of_input; }
  void graphics_mode_changed(bool graphics) override { mode_changes.push_back(graphics); }
};

// Member order matters: surface is built from *vga and console, so both must be declared before
// it. GoogleTest makes a new fixture for each test, so no drawing or count carries over.
struct Surface : ::testing::Test {
  std::unique_ptr<platform::vga::VgaAdapter> vga = std::make_unique<platform::vga::VgaAdapter>();
  CountingConsole console;
  screen::ScreenSurface surface{*vga, console};
};

TEST_F(Surface, GraphicsModeClearsTheWholeWindow) {
  // A non-zero fill makes any byte the mode switch leaves alone show up, including those after the
  // 64,000 visible pixels.
  vga->linear.fill(0xAB);
  surface.set_graphics_mode();
  for (std::size_t i = 0; i < vga->linear.size(); ++i) ASSERT_EQ(vga->linear[i], 0) << i;
  EXPECT_EQ(surface.mode(), screen::Mode::graphics);
  EXPECT_EQ(console.mode_changes, std::vector<bool>{true});
}

TEST_F(Surface, ReadPixelOutsideTheScreenIsMinusOne) {
  surface.set_graphics_mode();
  // The first four pairs are one step past each edge. Column 320 of row 0 needs its own check: as
  // a plain index, 320 is the valid pixel (0, 1).
  const std::pair<int, int> outside[] = {{320, 0}, {0, 200}, {-1, 0}, {0, -1}, {-5000, 70000}};
  for (auto [x, y] : outside) EXPECT_EQ(surface.read_pixel(x, y), -1) << x << "," << y;
  EXPECT_EQ(surface.read_pixel(319, 199), 0);
}

TEST_F(Surface, SetPixelKeepsTheLowEightBitsAndIgnoresOffScreen) {
  surface.set_graphics_mode();
  surface.set_pixel(5, 7, 258);
  EXPECT_EQ(surface.read_pixel(5, 7), 2);
  EXPECT_EQ(vga->linear[7 * 320 + 5], 2);

  // The whole memory is compared because a badly clipped pixel would land elsewhere: (320, 0)
  // would colour the start of row 1, and (0, 200) would write at 64000, below the last row.
  const auto before = vga->linear;
  for (auto [x, y] : {std::pair{320, 0}, {-1, 0}, {0, 200}, {0, -1}}) surface.set_pixel(x, y, 9);
  EXPECT_EQ(vga->linear, before);
}

TEST_F(Surface, DecoderBytesPastTheLastRowAreNotPixels) {
  surface.set_graphics_mode();
  vga->linear[320 * 10 + 320] = 77;  // column 320 of row 10 is column 0 of row 11
  EXPECT_EQ(surface.read_pixel(0, 11), 77);
  // Index 64000 is 320 * 200, the first byte below the picture. Nothing visible holds 5, so
  // reading a 5 would mean a coordinate reached past row 199.
  for (std::size_t i = 64000; i < vga->linear.size(); ++i) vga->linear[i] = 5;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_NE(surface.read_pixel(x, y), 5);
}

TEST_F(Surface, DrawLineSetsExactlyTheSpan) {
  surface.set_graphics_mode();
  // The arguments are first column, last column, row and colour, with both ends drawn: 16 to 23
  // gives eight pixels.
  surface.draw_line(16, 23, 3, 2);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(surface.read_pixel(x, 3), (x >= 16 && x <= 23) ? 2 : 0) << x;
  surface.draw_line(-4, 2, 199, 6);  // clipped at the left edge
  EXPECT_EQ(surface.read_pixel(0, 199), 6);
  EXPECT_EQ(surface.read_pixel(2, 199), 6);
  EXPECT_EQ(surface.read_pixel(3, 199), 0);
}

TEST_F(Surface, LoadPaletteSkipsMinusOneEntries) {
  surface.set_graphics_mode();
  // A recognisable value set beforehand tells a skipped register from one loaded with black.
  vga->dac[5] = {1, 2, 3};
  screen::PaletteTable table{};
  // An entry holds its three components in successive bytes, lowest first: 8 + 256 * 12 + 65536 *
  // 20 = 1313800 loads as {8, 12, 20}.
  table[1] = 60 + 256 * 60 + 65536 * 60;
  table[2] = 8 + 256 * 12 + 65536 * 20;
  table[5] = -1;
  table[200] = 0;
  surface.load_palette(table);
  EXPECT_EQ(vga->dac[1], (platform::vga::DacRegister{60, 60, 60}));
  EXPECT_EQ(vga->dac[2], (platform::vga::DacRegister{8, 12, 20}));
  EXPECT_EQ(vga->dac[5], (platform::vga::DacRegister{1, 2, 3}));
  for (int k = 16; k < 256; ++k) EXPECT_EQ(vga->dac[k], (platform::vga::DacRegister{0, 0, 0})) << k;
}

TEST_F(Surface, TextModeClearsAndReportsTheSwitchBack) {
  surface.set_graphics_mode();
  surface.set_text_mode();
  EXPECT_EQ(surface.mode(), screen::Mode::text);
  // The count covers both switches, so entering graphics mode must not have cleared the console.
  EXPECT_EQ(console.clears, 1);
  EXPECT_EQ(console.mode_changes, (std::vector<bool>{true, false}));
  surface.set_text_colour(14);
  EXPECT_EQ(console.colour, 14);
}

// A live view hears of every drawing call once, and of nothing that only reads.
TEST_F(Surface, DrawingCallsTellTheDisplayObserverOnce) {
  struct CountingObserver : platform::vga::DisplayObserver {
    int changes = 0;
    void picture_changed() override { ++changes; }
  } observer;
  vga->observer = &observer;

  struct Step {
    const char* what;
    std::function<void()> run;
    int changes;
  };
  // The steps run in this order on one picture: the mode switch clears it first, so the pixel
  // checks after the loop see only what the later steps drew. A row of 320 pixels in groups of 8
  // gives the 40 notifications.
  const Step steps[] = {
      {"set_graphics_mode", [&] { surface.set_graphics_mode(); }, 1},
      {"load_palette", [&] { surface.load_palette(screen::PaletteTable{}); }, 1},
      {"set_pixel", [&] { surface.set_pixel(3, 4, 5); }, 1},
      {"draw_line of 8 pixels", [&] { surface.draw_line(0, 7, 9, 2); }, 1},
      {"draw_row_in_groups, once per group of 8", [&] { surface.draw_row_in_groups(11, 6); }, 40},
      {"draw_row_in_groups off the screen", [&] { surface.draw_row_in_groups(200, 6); }, 0},
      {"read_pixel", [&] { (void)surface.read_pixel(3, 4); }, 0},
      {"row", [&] { (void)surface.row(11); }, 0},
  };
  for (const Step& step : steps) {
    observer.changes = 0;
    step.run();
    EXPECT_EQ(observer.changes, step.changes) << step.what;
  }
  for (int x = 0; x < 8; ++x) EXPECT_EQ(surface.read_pixel(x, 9), 2) << x;
  EXPECT_EQ(surface.read_pixel(8, 9), 0);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(surface.row(11)[static_cast<std::size_t>(x)], 6) << x;
  // Rows 10 and 12 border the row drawn in groups, so a group written one row off would show here.
  EXPECT_EQ(surface.read_pixel(0, 10), 0);
  EXPECT_EQ(surface.read_pixel(0, 12), 0);
}

// Whole rows read the same colours as single pixels do, and a row drawn with
// nobody watching ends as the same row drawn group by group.
TEST_F(Surface, RowsReadAndDrawnWholeMatchSinglePixels) {
  surface.set_graphics_mode();
  // x * 7 passes 255 from column 37 on, where 259 is stored as 3, so the row holds wrapped colours
  // too.
  for (int x = 0; x < 320; ++x) surface.set_pixel(x, 199, x * 7);
  const auto row = surface.row(199);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(row[static_cast<std::size_t>(x)], surface.read_pixel(x, 199)) << x;
  surface.draw_row_in_groups(0, 258);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(surface.read_pixel(x, 0), 2) << "colour taken to its low 8 bits";
  EXPECT_EQ(surface.read_pixel(0, 1), 0);
}

}  // namespace
