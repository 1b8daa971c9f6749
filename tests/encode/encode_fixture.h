#pragma once
// What the writer tests share: a fresh machine with a graphics screen, a
// scratch folder on disk, and the planar layout computed straight from pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "temp_folder.h"
#include "platform/machine.h"
#include "screen/screen_surface.h"

namespace encode_test {

// A console for a surface that never shows text.
struct NullConsole : console::Console {
  void print(std::string_view) override {}
  void set_colour(int) override {}
  void clear_screen() override {}
  void bell() override {}
  console::LineRead read_line() override { return {console::ReadStatus::end_of_input, {}}; }
  console::KeyRead read_key() override { return {console::ReadStatus::end_of_input, 0}; }
  console::ReadStatus wait_key() override { return console::ReadStatus::end_of_input; }
};

using Bytes = std::vector<uint8_t>;
using Pixels = std::array<uint8_t, 320 * 200>;  // colour of (x, y) at 320 * y + x

inline uint8_t pixel(const Pixels& pixels, int x, int y) { return pixels[static_cast<std::size_t>(320 * y + x)]; }

// Bit p of the colours of columns x..x+7 of row y, column x in bit 7.
inline uint8_t plane_byte(const Pixels& pixels, int x, int y, int p) {
  unsigned byte = 0;
  for (int k = 0; k < 8; ++k) byte |= ((pixel(pixels, x + k, y) >> p) & 1u) << (7 - k);
  return static_cast<uint8_t>(byte);
}

// 200 rows of 4 planes of 40 bytes.
inline Bytes expected_screen_block(const Pixels& pixels) {
  Bytes bytes;
  for (int y = 0; y < 200; ++y)
    for (int p = 0; p < 4; ++p)
      for (int g = 0; g < 40; ++g) bytes.push_back(plane_byte(pixels, 8 * g, y, p));
  return bytes;
}

// 16 rows of 4 planes of 80 bytes; bytes 40..79 of a plane come from row r + 17.
inline Bytes expected_strip(const Pixels& pixels) {
  Bytes bytes;
  for (int r = 0; r < 16; ++r)
    for (int p = 0; p < 4; ++p)
      for (int j = 0; j < 80; ++j) bytes.push_back(plane_byte(pixels, 8 * (j % 40), j < 40 ? r : r + 17, p));
  return bytes;
}

// A picture using every colour number 0..255, bytes 10, 13 and 26 among its planes.
inline Pixels busy_picture() {
  Pixels pixels{};
  uint32_t state = 12345;
  for (auto& p : pixels) {
    state = state * 1103515245u + 12345u;
    p = static_cast<uint8_t>(state >> 16);
  }
  return pixels;
}

inline Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh machine in graphics mode and an empty scratch folder, removed afterwards.
struct WriterTest : ::testing::Test {
  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  NullConsole console;
  screen::ScreenSurface surface{machine->vga, console};
  test_support::TempFolder scratch;
  std::filesystem::path folder{scratch.path()};

  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    surface.set_graphics_mode();
  }

  // The DOS path of a file in the scratch folder.
  std::string dos_path(const std::string& name) const {
    std::string path = (folder / name).string();
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }

  void paint(const Pixels& pixels) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) surface.set_pixel(x, y, pixel(pixels, x, y));
  }
  Pixels screen_pixels() const {
    Pixels pixels{};
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) pixels[static_cast<std::size_t>(320 * y + x)] = static_cast<uint8_t>(surface.read_pixel(x, y));
    return pixels;
  }
};

}  // namespace encode_test
