// SPDX-License-Identifier: MIT
#include "encode/palette_texts.h"

#include <cstddef>
#include <cstdint>

namespace encode {
namespace {

constexpr std::size_t colours_per_text = 16;
constexpr std::size_t digits_per_colour = 4;

// Value 0..15 of one hexadecimal digit; anything else counts as 0.
constexpr int16_t hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int16_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int16_t>(c - 'a' + 10);
  return 0;
}

}  // namespace

std::string_view palette_text(int palette_number) {
  if (palette_number < 0 || palette_number >= static_cast<int>(palette_texts.size())) {
    return palette_texts[sheet_palette_number];
  }
  return palette_texts[static_cast<std::size_t>(palette_number)];
}

screen::PaletteTable build_palette_table(std::string_view hex_digits) {
  std::array<int16_t, colours_per_text * digits_per_colour> hex_digit_values{};  // each 0..15
  for (std::size_t i = 0; i < hex_digit_values.size() && i < hex_digits.size(); ++i) {
    hex_digit_values[i] = hex_digit_value(hex_digits[i]);
  }

  screen::PaletteTable palette_table{};  // entries 16..255 stay black
  for (std::size_t k = 0; k < colours_per_text; ++k) {
    const int16_t* d = &hex_digit_values[k * digits_per_colour];
    // Levels are 4 * digit (0..60): the digit's 4 bits become the top of the DAC's 6.
    palette_table[k] = 4 * (d[0] + 256 * d[1] + 65536 * d[2]);
  }
  return palette_table;
}

}  // namespace encode
