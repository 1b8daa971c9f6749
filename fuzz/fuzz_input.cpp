// SPDX-License-Identifier: MIT
#include "fuzz/fuzz_input.h"

#include <array>

namespace {

// Each byte past the end counts as 0 by itself, so an input that stops after a low byte of 0x34
// still gives 0x0034.
uint16_t word_at(std::span<const uint8_t> input, std::size_t offset) {
  const uint8_t low = offset < input.size() ? input[offset] : 0;
  const uint8_t high = offset + 1 < input.size() ? input[offset + 1] : 0;
  return static_cast<uint16_t>(low | high << 8);
}

void put_word(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// The eleven 16-bit fields in header order.
template <typename Arguments, typename Visit>
void for_each_word(Arguments& a, Visit visit) {
  // read_fuzz_header and make_fuzz_input both walk the fields through here, which keeps them in
  // step. Changing the order would give stored inputs another meaning. Field n, counted from 0,
  // sits at byte 1 + 2n, so origin_y (n = 10) is at bytes 21 and 22.
  visit(a.palette_off);
  visit(a.screen_offset);
  visit(a.bytes_per_row);
  visit(a.screen_right);
  visit(a.screen_bottom);
  visit(a.clip_left);
  visit(a.clip_top);
  visit(a.clip_right);
  visit(a.clip_bottom);
  visit(a.origin_x);
  visit(a.origin_y);
}

// The fixed edge values, as 16-bit words: the extremes, around 0, and the
// screen sizes of the three display modes (320 x 200, 640 x 480, the row
// buffer's 1,536 columns), each with its neighbour.
constexpr uint16_t edge_values[] = {
    0x8000, 0x8001, 0xFFFB, 0xFFFE, 0xFFFF, 0,   1,    2,    199,   200,   319,
    320,    321,    479,    480,    639,    640, 1535, 1536, 32766, 32767,
};

// Header offsets of the ten geometry words, screen_offset to origin_y.
constexpr std::size_t first_geometry_word = 3;
// The highest pick is 3 + 2 x 9 = 21, whose two bytes end the 23-byte header, so an edit never
// reaches the file part.
constexpr std::size_t geometry_words = 10;

// The braces fill DecodeArguments by position, so this list must follow the order of its members.
DecodeArguments geometry(uint16_t mode, uint16_t kind, bool copy, uint16_t palette_off, uint16_t screen_offset,
                         uint16_t bytes_per_row, int16_t right, int16_t bottom, int16_t l, int16_t t, int16_t r,
                         int16_t b, int16_t ox, int16_t oy) {
  return {mode, kind, copy, palette_off, screen_offset, bytes_per_row, right, bottom, l, t, r, b, ox, oy};
}

}  // namespace

// A flags byte of 0x16 gives mode 2, kind 1 and a copy buffer; bits 5 to 7 are ignored. An empty
// input gives zeros in all fields, not the defaults of DecodeArguments.
DecodeArguments read_fuzz_header(std::span<const uint8_t> input) {
  DecodeArguments a;
  const uint8_t flags = input.empty() ? 0 : input[0];
  a.display_mode = flags & 3;
  a.palette_kind = (flags >> 2) & 3;
  a.palette_copy = (flags >> 4) & 1;
  std::size_t offset = 1;
  for_each_word(a, [&](auto& field) {
    // The cast takes the field's own type: 0xFFFE becomes -2 in a signed field such as clip_left
    // and 65,534 in screen_offset.
    field = static_cast<std::remove_reference_t<decltype(field)>>(word_at(input, offset));
    offset += 2;
  });
  return a;
}

// The result is a view into `input`, valid only as long as the bytes behind it.
std::span<const uint8_t> fuzz_file_part(std::span<const uint8_t> input) {
  return input.size() > fuzz_header_bytes ? input.subspan(fuzz_header_bytes) : std::span<const uint8_t>{};
}

std::vector<uint8_t> make_fuzz_input(const DecodeArguments& arguments, std::span<const uint8_t> file) {
  std::vector<uint8_t> out;
  out.reserve(fuzz_header_bytes + file.size());
  // Masked to two bits each, so a larger mode or kind can't spill into its neighbour's bits; a
  // mode of 4 would be stored as 0.
  out.push_back(static_cast<uint8_t>((arguments.display_mode & 3) | (arguments.palette_kind & 3) << 2 |
                                     (arguments.palette_copy ? 0x10 : 0)));
  for_each_word(arguments, [&](const auto& field) { put_word(out, static_cast<uint16_t>(field)); });
  out.insert(out.end(), file.begin(), file.end());
  return out;
}

// The edits follow from `random` and the input alone, so the same pair gives the same result
// again.
void set_edge_geometry(std::vector<uint8_t>& input, uint32_t random) {
  if (input.size() < fuzz_header_bytes) input.resize(fuzz_header_bytes, 0);
  auto take = [&](uint32_t n) {
    // The remainder is the pick and the quotient feeds the next one: 5 with n = 3 picks 2 and
    // carries 1 on. The unsigned arithmetic wraps by definition; n must not be 0.
    const uint32_t value = random % n;
    random = random / n * 2654435761u + 0x9E3779B9u;  // fresh bits for the next pick
    return value;
  };
  // An upper limit on the arguments changed, as two turns may pick the same one.
  const uint32_t changes = 1 + take(3);
  for (uint32_t i = 0; i < changes; ++i) {
    const std::size_t at = first_geometry_word + 2 * take(geometry_words);
    uint16_t value;
    if (take(4) == 0) {
      // Another geometry argument's value, one below, equal or one above.
      const std::size_t other = first_geometry_word + 2 * take(geometry_words);
      // Reads the input as edited so far, so a later turn can build on an earlier one. The sum
      // wraps to 16 bits: a word of 0 with a pick of 0 becomes 0xFFFF, which a signed field reads
      // as -1. `other` may equal `at`, which then shifts the argument by at most one.
      value = static_cast<uint16_t>(word_at(input, other) + take(3) - 1);
    } else {
      value = edge_values[take(std::size(edge_values))];
    }
    // Low byte first, as word_at reads it back.
    input[at] = static_cast<uint8_t>(value);
    input[at + 1] = static_cast<uint8_t>(value >> 8);
  }
}

std::string describe_arguments(const DecodeArguments& a) {
  return "mode " + std::to_string(a.display_mode) + ", palette kind " + std::to_string(a.palette_kind) +
         ", palette off " + std::to_string(a.palette_off) + (a.palette_copy ? ", copy" : "") + ", offset " +
         std::to_string(a.screen_offset) + ", " + std::to_string(a.bytes_per_row) + " bytes per row, screen " +
         std::to_string(a.screen_right) + " x " + std::to_string(a.screen_bottom) + ", clip (" +
         std::to_string(a.clip_left) + ", " + std::to_string(a.clip_top) + ")-(" + std::to_string(a.clip_right) + ", " +
         std::to_string(a.clip_bottom) + "), origin (" + std::to_string(a.origin_x) + ", " +
         std::to_string(a.origin_y) + ")";
}

std::span<const NamedGeometry> interesting_geometries() {
  // Static, so the returned span stays valid after the call. The size is written out: an added row
  // needs it raised, and a removed row without lowering it would leave an entry whose name is
  // null.
  static const std::array<NamedGeometry, 8> geometries = {{
      {"program screen", geometry(1, 1, false, 0, 0, 320, 320, 200, 0, 0, 320, 200, 0, 0)},
      {"planar 640 x 480", geometry(0, 0, true, 0, 0, 80, 639, 479, 0, 0, 639, 479, 0, 0)},
      {"planar wider than the staging rows", geometry(0, 1, false, 0, 0, 90, 719, 479, -4, 0, 719, 479, 3, 0)},
      {"unchained, reversed clip", geometry(2, 1, true, 0, 0, 80, 319, 199, 319, 199, 0, 0, -3, 5)},
      {"linear 1536 wide, wrapping", geometry(1, 1, true, 0x100, 0, 1536, 1535, 2047, 0, 0, 1535, 2047, 0, 0)},
      {"offset window", geometry(1, 1, false, 1, 60000, 320, 320, 200, 10, -5, 200, 100, 3, -2)},
      // Clamps to clip left 0 and right -2: once a row count of -1 that
      // copied far past the row buffer.
      {"negative screen right", geometry(1, 1, false, 0, 0, 320, -2, 200, -5, 0, 10, 200, -4, 0)},
      {"negative screen limits, planar", geometry(0, 1, false, 0, 0, 80, -1, -1, -9, -9, 9, 9, -3, -3)},
  }};
  return geometries;
}
