// SPDX-License-Identifier: MIT
#pragma once
// What the writer tests share: a fresh machine with a graphics screen and a
// scratch folder on disk.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "planar_reference.h"
#include "platform/machine.h"
#include "platform/null_console.h"
#include "screen/screen_surface.h"
#include "temp_folder.h"

namespace encode_test {

using planar_reference::busy_picture;
using planar_reference::Bytes;
using planar_reference::expected_screen_block;
using planar_reference::expected_strip;
using planar_reference::pixel;
using planar_reference::Pixels;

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
  std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
  platform::console::NullConsole console;
  screen::ScreenSurface surface{machine->vga, console};
  test_support::TempFolder scratch;
  std::filesystem::path folder{scratch.path()};

  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    surface.set_graphics_mode();
  }

  // The DOS path of a file in the scratch folder.
  std::string dos_path(const std::string& name) const { return test_support::dos_path_of(folder / name); }

  void paint(const Pixels& pixels) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) surface.set_pixel(x, y, pixel(pixels, x, y));
  }
  Pixels screen_pixels() const {
    Pixels pixels{};
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        pixels[static_cast<std::size_t>(320 * y + x)] = static_cast<uint8_t>(surface.read_pixel(x, y));
    return pixels;
  }
};

}  // namespace encode_test
