// SPDX-License-Identifier: MIT
#include "qdat/dat_pictures.h"

#include "encode/colour_text.h"
#include "encode/read_planar_rows.h"

namespace qdat {

// Only the first 16 DAC colours are kept, as four planes can give only the colour numbers 0 to 15.
std::vector<platform::vga::DacRegister> target_palette(const encode::Target& target) {
  const encode::DacColours colours = encode::target_colours(target.palette_number);
  return std::vector<platform::vga::DacRegister>(colours.begin(), colours.begin() + 16);
}

std::vector<IndexedPicture> dat_pictures(const encode::Target& target, std::span<const uint8_t> bytes, bool strip) {
  std::vector<IndexedPicture> pictures;
  // Every picture added gets its own copy of the target's palette, and the pixels are moved in,
  // not copied.
  const auto add = [&](int width, int height, std::vector<uint8_t> pixels) {
    pictures.push_back({width, height, std::move(pixels), target_palette(target), false});
  };
  switch (target.layout) {
    case encode::TargetLayout::full_screen:
      add(320, 200, encode::screen_of_planar_rows(encode::screen_planar_layout, bytes));
      break;
    case encode::TargetLayout::strip:
      // `strip` matters for this layout only; the other cases ignore it.
      if (strip) {
        add(640, 16, encode::read_planar_rows(encode::strip_planar_layout, bytes));
      } else {
        add(320, 200, encode::screen_of_planar_rows(encode::strip_planar_layout, bytes));
      }
      break;
    case encode::TargetLayout::moving:
      // The blocks lie one after another, each as long as a full-screen file: at 32000 bytes they
      // begin at 0, 32000 and 64000. subspan does no bounds check, hence the length the caller
      // must guarantee.
      for (std::size_t block = 0; block < 3; ++block) {
        add(320, 200,
            encode::screen_of_planar_rows(
                encode::screen_planar_layout,
                bytes.subspan(block * encode::full_screen_file_bytes, encode::full_screen_file_bytes)));
      }
      break;
  }
  return pictures;
}

std::string dat_size_problem(const std::string& name, const encode::Target& target, std::size_t size) {
  // Too short and too long are both problems; only an exact match gives the empty string that
  // callers test for.
  if (size == target.file_bytes) return {};
  return "'" + name + "' is " + std::to_string(size) + " bytes, " + std::string(target.name) + " holds " +
         std::to_string(target.file_bytes);
}

}  // namespace qdat
