// SPDX-License-Identifier: MIT
#include "encode/reference/bit_text.h"

#include "encode/nearest_integer.h"

namespace encode::reference {
namespace {

// Copies `text` to `out` without the pieces equal to `character`; gives the count copied.
constexpr std::size_t copy_without(std::string_view text, std::string_view character, char* out) {
  std::size_t count = 0;
  for (char c : text) {
    if (character.size() == 1 && c == character[0]) continue;
    out[count++] = c;
  }
  return count;
}

// The bit text of v (0..255), built the long way: every bit as blank + digit,
// the high half's leading zeros dropped, the blanks removed at the end.
constexpr BitText build_bit_text(unsigned v) {
  char high[8]{};     // blank, bit 7, blank, bit 6, ..., blank, bit 4
  char joined[16]{};  // the low text, then what the scan of `high` appends
  for (int i = 0; i < 4; ++i) {
    high[2 * i] = ' ';
    high[2 * i + 1] = (v >> (7 - i)) & 1u ? '1' : '0';
    joined[2 * i] = ' ';
    joined[2 * i + 1] = (v >> (3 - i)) & 1u ? '1' : '0';
  }
  std::size_t length = 8;
  bool one_seen = false;
  for (char c : high) {
    if (c == '1') one_seen = true;
    if (one_seen || c != '0') joined[length++] = c;
  }
  char digits[16]{};
  const std::size_t digit_count = copy_without(std::string_view(joined, length), " ", digits);
  BitText text;
  for (std::size_t i = 0; i < digit_count; ++i) text.chars[i] = digits[i];
  text.length = static_cast<uint8_t>(digit_count);
  return text;
}

constexpr std::array<BitText, 256> build_bit_text_table() {
  std::array<BitText, 256> table{};
  for (unsigned v = 0; v < table.size(); ++v) table[v] = build_bit_text(v);
  return table;
}

// Every result there is, built once by the compiler: a call costs a lookup.
constexpr std::array<BitText, 256> bit_text_table = build_bit_text_table();

static_assert(bit_text_table[0] == "0000");
static_assert(bit_text_table[37] == "010110");
static_assert(bit_text_table[255] == "11111111");

}  // namespace

BitText to_bit_text(float colour_number) {
  const auto low_byte = static_cast<uint32_t>(nearest_int32(colour_number)) & 0xFFu;
  return bit_text_table[low_byte];
}

int bit_text_value(std::string_view text) {
  int sum = 0;
  const std::size_t positions = text.size() < 8 ? text.size() : 8;
  for (std::size_t i = 0; i < positions; ++i) sum += (text[i] == '1') ? (128 >> i) : 0;
  return sum;
}

std::string remove_char(std::string_view text, std::string_view character) {
  std::string result(text.size(), '\0');
  result.resize(copy_without(text, character, result.data()));
  return result;
}

}  // namespace encode::reference
