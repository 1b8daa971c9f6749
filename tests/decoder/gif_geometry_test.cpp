// SPDX-License-Identifier: MIT
// Every combination of gif_decode's geometry arguments is safe: a window that
// leaves nothing to draw returns 0 and draws nothing, and whatever is drawn
// lands where a plain per-pixel model of the three display modes puts it.
// Under the sanitizer build the sweep also proves that no row writer reaches
// outside the row buffer or the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "decode_rig.h"

namespace gif_test {
namespace {

// A 6 x 3 image at (2, 1) of an 8 x 4 logical screen, 16 colours, so that
// the offset of the image in the row buffer and in the rows counts too.
constexpr int image_left = 2, image_top = 1, image_width = 6, image_height = 3;

const Bytes& image_pixels() {
  static const Bytes pixels = [] {
    Bytes p(image_width * image_height);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(1 + i % 15);
    return p;
  }();
  return pixels;
}

const Bytes& image_file() {
  static const Bytes file = [] {
    GifFile gif = image_of(image_pixels(), image_width, image_height, 4);
    gif.screen_width = 8;
    gif.screen_height = 4;
    gif.left = image_left;
    gif.top = image_top;
    return gif.make();
  }();
  return file;
}

struct Geometry {
  uint16_t mode;
  uint16_t screen_offset, bytes_per_row;
  int16_t screen_right, screen_bottom;
  int16_t clip_left, clip_top, clip_right, clip_bottom;
  int16_t origin_x, origin_y;
};

std::string describe(const Geometry& g) {
  return "mode " + std::to_string(g.mode) + ", offset " + std::to_string(g.screen_offset) + ", " +
         std::to_string(g.bytes_per_row) + " bytes per row, screen " + std::to_string(g.screen_right) + " x " +
         std::to_string(g.screen_bottom) + ", clip (" + std::to_string(g.clip_left) + ", " +
         std::to_string(g.clip_top) + ")-(" + std::to_string(g.clip_right) + ", " + std::to_string(g.clip_bottom) +
         "), origin (" + std::to_string(g.origin_x) + ", " + std::to_string(g.origin_y) + ")";
}

// The window as the decoder must see it: edges ordered, clamped to the
// screen; empty when it misses the screen or nothing of it is left.
struct Window {
  int left, top, right, bottom;
  bool empty() const { return left > right || top > bottom; }
};

Window normalised(const Geometry& g) {
  const int left = std::min(g.clip_left, g.clip_right), right = std::max(g.clip_left, g.clip_right);
  const int top = std::min(g.clip_top, g.clip_bottom), bottom = std::max(g.clip_top, g.clip_bottom);
  return {std::max(left, 0), std::max(top, 0), std::min<int>(right, g.screen_right),
          std::min<int>(bottom, g.screen_bottom)};
}

// Puts one pixel where the display mode keeps it.
void put_pixel(platform::vga::VgaAdapter& vga, const Geometry& g, int x, int y, uint8_t colour) {
  const uint32_t row = static_cast<uint32_t>(y) * g.bytes_per_row + g.screen_offset;
  switch (g.mode) {
    case 0: {
      const auto address = static_cast<uint16_t>(row + static_cast<uint32_t>(x / 8));
      const auto bit = static_cast<uint8_t>(0x80u >> (x % 8));
      for (int p = 0; p < 4; ++p) {
        uint8_t& byte = vga.plane[p][address];
        byte = static_cast<uint8_t>((colour >> p & 1) ? byte | bit : byte & ~bit);
      }
      break;
    }
    case 1:
      vga.linear[static_cast<uint16_t>(row + static_cast<uint32_t>(x))] = colour;
      break;
    default:
      vga.plane[x % 4][static_cast<uint16_t>(row + static_cast<uint32_t>(x / 4))] = colour;
      break;
  }
}

// The model: every image pixel inside the window, nothing else.
void draw_model(platform::vga::VgaAdapter& vga, const Geometry& g) {
  const Window w = normalised(g);
  if (w.empty()) return;
  for (int r = 0; r < image_height; ++r) {
    const int y = image_top + r + g.origin_y;
    if (y < w.top || y > w.bottom) continue;
    for (int c = 0; c < image_width; ++c) {
      const int x = image_left + c + g.origin_x;
      if (x >= w.left && x <= w.right) put_pixel(vga, g, x, y, image_pixels()[r * image_width + c]);
    }
  }
}

bool same_memory(const platform::vga::VgaAdapter& a, const platform::vga::VgaAdapter& b) {
  if (std::memcmp(a.linear.data(), b.linear.data(), a.linear.size()) != 0) return false;
  for (int p = 0; p < 4; ++p) {
    if (std::memcmp(a.plane[p].data(), b.plane[p].data(), a.plane[p].size()) != 0) return false;
  }
  return true;
}

// One machine and one model reused for many decodes: both are cleared by
// drawing the model again in colour 0 after each comparison.
class GeometryBench {
 public:
  GeometryBench() { rig_.add_file("PIC.GIF", image_file()); }

  // Empty when the decode returned 0 and drew exactly the model.
  std::string check(const Geometry& g) {
    decoder::GifDecodeSettings& a = rig_.args;
    a.display_mode = g.mode;
    a.screen_offset = g.screen_offset;
    a.bytes_per_row = g.bytes_per_row;
    a.screen_right = g.screen_right;
    a.screen_bottom = g.screen_bottom;
    a.clip_left = g.clip_left;
    a.clip_top = g.clip_top;
    a.clip_right = g.clip_right;
    a.clip_bottom = g.clip_bottom;
    a.origin_x = g.origin_x;
    a.origin_y = g.origin_y;
    const int16_t result = rig_.decode_file("PIC.GIF");
    draw_model(*model_, g);
    std::string problem;
    if (result != 0) {
      problem =
          "result " + std::to_string(result) + " (" + decoder::gif_describe_error(decoder::gif_last_error()) + ")";
    } else if (!same_memory(rig_.vga(), *model_)) {
      problem = "drew other bytes than the model";
    }
    if (!problem.empty()) {
      // Start the next case from a clean screen whatever was written.
      rig_.machine = std::make_unique<platform::Machine>();
      rig_.add_file("PIC.GIF", image_file());
      model_ = std::make_unique<platform::vga::VgaAdapter>();
      return problem;
    }
    wipe(rig_.vga(), g);
    wipe(*model_, g);
    return "";
  }

 private:
  // Clears what the model drew (the comparison showed nothing else was).
  static void wipe(platform::vga::VgaAdapter& vga, const Geometry& g) {
    const Window w = normalised(g);
    if (w.empty()) return;
    for (int r = 0; r < image_height; ++r) {
      for (int c = 0; c < image_width; ++c) {
        const int x = image_left + c + g.origin_x, y = image_top + r + g.origin_y;
        if (x < w.left || x > w.right || y < w.top || y > w.bottom) continue;
        const uint32_t row = static_cast<uint32_t>(y) * g.bytes_per_row + g.screen_offset;
        vga.linear[static_cast<uint16_t>(row + static_cast<uint32_t>(x))] = 0;
        for (auto& plane : vga.plane) {
          plane[static_cast<uint16_t>(row + static_cast<uint32_t>(x / 8))] = 0;
          plane[static_cast<uint16_t>(row + static_cast<uint32_t>(x / 4))] = 0;
        }
      }
    }
  }

  DecodeRig rig_;
  std::unique_ptr<platform::vga::VgaAdapter> model_ = std::make_unique<platform::vga::VgaAdapter>();
};

TEST(GifGeometry, WindowsThatLeaveNothingToDrawReturnZeroAndOpenNothing) {
  struct Case {
    const char* what;
    int16_t screen_right, screen_bottom, clip_left, clip_top, clip_right, clip_bottom, origin_x, origin_y;
  } cases[] = {
      // The window clamps to left 0 and right -2; the image's columns -2..3
      // straddle both, and the row writers were handed a count of -1 and
      // copied far past the row buffer.
      {"screen right -2, clip left below 0, origin left of the screen", -2, 200, -5, 0, 10, 200, -4, 0},
      {"screen right -1", -1, 200, -1, 0, 320, 200, -5, 0},
      {"screen right -32,768", -32768, 200, -32768, 0, 32767, 200, -5, 0},
      {"screen bottom -2, clip top below 0, origin above the screen", 320, -2, 0, -5, 320, 10, 0, -2},
      {"screen bottom -32,768", 320, -32768, 0, -32768, 320, 32767, 0, -2},
      {"both screen limits negative", -3, -3, -9, -9, 9, 9, -4, -2},
      {"window wholly left of the screen", 320, 200, -32768, 0, -1, 200, 0, 0},
      {"window wholly right of the screen", 320, 200, 321, 0, 32767, 200, 0, 0},
      {"window wholly above the screen", 320, 200, 0, -32768, 320, -1, 0, 0},
      {"window wholly below the screen", 320, 200, 0, 201, 320, 32767, 0, 0},
  };
  for (const uint16_t mode : {0, 1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << ", mode " << mode);
      DecodeRig rig;
      rig.args.display_mode = mode;
      rig.args.screen_right = c.screen_right;
      rig.args.screen_bottom = c.screen_bottom;
      rig.args.clip_left = c.clip_left;
      rig.args.clip_top = c.clip_top;
      rig.args.clip_right = c.clip_right;
      rig.args.clip_bottom = c.clip_bottom;
      rig.args.origin_x = c.origin_x;
      rig.args.origin_y = c.origin_y;
      rig.add_file("PIC.GIF", image_file());
      EXPECT_EQ(rig.decode_file("PIC.GIF"), 0);
      EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_OK);
      EXPECT_EQ(rig.colour_count, 12345) << "the file was read";
      const platform::vga::VgaAdapter blank;
      EXPECT_TRUE(same_memory(rig.vga(), blank)) << "something was drawn";
      EXPECT_EQ(rig.decode_file("MISSING.GIF"), 0) << "the file was opened";
    }
  }
}

TEST(GifGeometry, GeometriesDrawWhatTheModelDrawsInEveryMode) {
  const struct {
    const char* what;
    uint16_t screen_offset, bytes_per_row;
    int16_t screen_right, screen_bottom, clip_left, clip_top, clip_right, clip_bottom, origin_x, origin_y;
  } cases[] = {
      {"the programs' screen", 0, 320, 320, 200, 0, 0, 320, 200, 0, 0},
      {"window of one pixel", 0, 320, 320, 200, 4, 2, 4, 2, 0, 0},
      {"window at the screen's corner 0, 0", 0, 320, 0, 0, -9, -9, 9, 9, -2, -1},
      {"screen of one column, origin left of it", 0, 320, 0, 200, -32768, 0, 32767, 200, -5, 0},
      {"origin far left, window clipped to column 0", 0, 320, 320, 200, -5, 0, 320, 200, -7, 0},
      {"origin far up", 0, 320, 320, 200, 0, -5, 320, 200, 0, -3},
      {"origin at 32,767 and -32,768", 0, 320, 32767, 32767, -32768, -32768, 32767, 32767, 32767, -32768},
      {"window at 32,767", 0, 320, 32767, 32767, 32767, 32767, 32767, 32767, 32759, 32765},
      {"reversed window on a negative screen limit", 0, 320, 320, 200, 320, 200, -32768, -32768, 0, 0},
      {"no bytes per row: every row on the first", 0, 0, 320, 200, 0, 0, 320, 200, 0, 0},
      {"one byte per row", 0, 1, 320, 200, 0, 0, 320, 200, 0, 0},
      {"65,535 bytes per row and offset: wrapping backwards", 65535, 65535, 320, 200, 0, 0, 320, 200, 0, 0},
      {"offset at the window's end", 65535, 320, 320, 200, 0, 0, 320, 200, 0, 0},
  };
  GeometryBench bench;
  for (const uint16_t mode : {0, 1, 2}) {
    for (const auto& c : cases) {
      const Geometry g{mode,       c.screen_offset, c.bytes_per_row, c.screen_right, c.screen_bottom, c.clip_left,
                       c.clip_top, c.clip_right,    c.clip_bottom,   c.origin_x,     c.origin_y};
      EXPECT_EQ(bench.check(g), "") << c.what << ": " << describe(g);
    }
  }
}

// Each axis on its own, every combination of edge values of its four
// arguments (screen limit, both window edges, origin) in every mode.
TEST(GifGeometry, EveryCombinationOfEdgeValuesIsSafe) {
  // Origin -5 puts the image across column 0 (its columns -3..2), -2 across
  // row 0 (its rows -1..1).
  constexpr int16_t edges[] = {-32768, -32767, -5, -2, -1, 0, 1, 5, 320, 32766, 32767};
  GeometryBench bench;
  int failures = 0;
  for (const uint16_t mode : {0, 1, 2}) {
    for (const bool horizontal : {true, false}) {
      for (const int16_t limit : edges) {
        for (const int16_t first : edges) {
          for (const int16_t second : edges) {
            for (const int16_t origin : edges) {
              Geometry g{mode, 0, 320, 320, 200, 0, 0, 320, 200, 0, 0};
              if (horizontal) {
                g.screen_right = limit, g.clip_left = first, g.clip_right = second, g.origin_x = origin;
              } else {
                g.screen_bottom = limit, g.clip_top = first, g.clip_bottom = second, g.origin_y = origin;
              }
              const std::string problem = bench.check(g);
              if (!problem.empty() && ++failures <= 10) ADD_FAILURE() << problem << ": " << describe(g);
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace gif_test
