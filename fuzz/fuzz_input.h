// SPDX-License-Identifier: MIT
#pragma once
// The layout of one decoder fuzz input: a fixed header of geometry arguments
// for gif_decode, then the bytes of the file it reads.
//
//   byte 0      bits 0-1 display_mode (0..3), bits 2-3 palette_kind (0..3),
//               bit 4 palette copy buffer given
//   bytes 1-22  palette_off, screen_offset, bytes_per_row, screen_right,
//               screen_bottom, clip_left, clip_top, clip_right, clip_bottom,
//               origin_x, origin_y: 16 bits each, low byte first
//   bytes 23-   the GIF file
//
// The ranges go one step past the valid ones (mode 3, palette kinds 2 and 3)
// so the argument checks are fuzzed too. A shorter input reads as zeros.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct DecodeArguments {
  uint16_t display_mode = 1;  // 0..3; 3 is refused
  uint16_t palette_kind = 1;  // 0..3; 2 and 3 are refused
  bool palette_copy = false;
  uint16_t palette_off = 0;
  uint16_t screen_offset = 0;
  uint16_t bytes_per_row = 320;
  int16_t screen_right = 320;
  int16_t screen_bottom = 200;
  int16_t clip_left = 0;
  int16_t clip_top = 0;
  int16_t clip_right = 320;
  int16_t clip_bottom = 200;
  int16_t origin_x = 0;
  int16_t origin_y = 0;
};

constexpr std::size_t fuzz_header_bytes = 23;

DecodeArguments read_fuzz_header(std::span<const uint8_t> input);
// The file part of an input (empty when the input is no longer than the header).
std::span<const uint8_t> fuzz_file_part(std::span<const uint8_t> input);
std::vector<uint8_t> make_fuzz_input(const DecodeArguments& arguments, std::span<const uint8_t> file);
// "mode 1, kind 1, ..." for failure messages.
std::string describe_arguments(const DecodeArguments& arguments);

// Sets geometry arguments of `input` to edge values, as the fuzzer's mutator
// does for one input in three: random byte changes almost never hit the
// values where clipping turns (below 0, 0, the screen size, 32,767, -32,768,
// one past another argument). `random` picks how many arguments (1 to 3),
// which ones and their values. An input shorter than the header is first
// padded with zeros to the header's length.
void set_edge_geometry(std::vector<uint8_t>& input, uint32_t random);

// Geometries worth starting from: the programs' own and a few that reach the
// corners of the row writers.
struct NamedGeometry {
  const char* name;
  DecodeArguments arguments;
};
std::span<const NamedGeometry> interesting_geometries();
