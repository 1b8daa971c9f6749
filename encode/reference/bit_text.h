// SPDX-License-Identifier: MIT
#pragma once
// Bit texts: colour numbers as texts of "0" and "1", most significant bit
// first. On this route a colour number becomes a bit text, single characters
// of eight bit texts are joined into one text per plane, and that text
// becomes a byte again (pack_group, planar_group.h). The planar writers do
// not take it: they pack whole rows with word and vector operations
// (pack_planar_row, planar_row.h). It is kept as the reference the tests
// check that fast packing against.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace encode::reference {

// A bit text of at most eight characters, held without the heap.
struct BitText {
  std::array<char, 8> chars{};
  uint8_t length = 0;  // 0..8; to_bit_text gives 4..8

  constexpr std::string_view view() const { return {chars.data(), length}; }
  // Character at `position`, counting from 1 as the texts do; 1..length.
  constexpr char at(std::size_t position) const { return chars[position - 1]; }
  friend constexpr bool operator==(const BitText& a, std::string_view b) { return a.view() == b; }
};

// The bits of the nearest integer to `colour_number` (halves to even; only bits
// 0..7 count, so 256 is like 0 and -1 like 255): first bits 3, 2, 1, 0, then,
// when the value AND 255 is 16 or more, the bits from the highest set bit of
// the high half-byte down to bit 4. 5 gives 0101, 16 gives 00001, 200 gives
// 10001100. Characters 1..4 are always bits 3..0.
BitText to_bit_text(float colour_number);

// Positions 1..8 of `text` are worth 128, 64, ..., 1 when they hold "1";
// any other character, a missing position and characters past 8 add nothing.
int bit_text_value(std::string_view text);

// `text` without any occurrence of `character`. A `character` that is empty or
// longer than one character matches nothing, and `text` comes back unchanged.
std::string remove_char(std::string_view text, std::string_view character);

}  // namespace encode::reference
