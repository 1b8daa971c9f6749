// SPDX-License-Identifier: MIT
#pragma once
// Small GIF files for the fuzzer's seed corpus, their codes written by the
// tests' LZW encoder (tests/support/gif_builder.h) so that each seed can take
// the paths real encoders avoid: no clear code first, a table left full, odd
// sub-block sizes, cut-off data.
#include <cstdint>
#include <string>
#include <vector>

struct SeedGif {
  int screen_width = 32;
  int screen_height = 24;
  int size_field = 3;  // global table of 2^(size_field + 1) colours
  bool global_table = true;
  bool gif89 = true;
  std::vector<std::vector<uint8_t>> extensions;  // whole blocks, each from its 0x21
  int left = 0;
  int top = 0;
  int width = 32;
  int height = 24;
  bool interlaced = false;
  bool local_table = false;
  int min_code_size = 4;
  std::vector<uint8_t> pixels;  // width * height, in the order they are coded
  bool clear_first = true;
  bool clear_when_full = true;  // else the table stays full, codes stay 12 bits
  int sub_block = 255;          // data bytes per sub-block, 1..255
  bool second_image = false;
  std::size_t cut_to = 0;  // nonzero: the file ends after this many bytes
};

std::vector<uint8_t> write_seed_gif(const SeedGif& gif);

// Extension blocks: a graphic control, a comment of `length` bytes, an application block.
std::vector<uint8_t> graphic_control_extension(uint8_t transparent);
std::vector<uint8_t> comment_extension(std::size_t length);
std::vector<uint8_t> application_extension();

struct NamedSeed {
  std::string name;
  std::vector<uint8_t> file;
};
// The generated seeds: every rule of the format at least once.
std::vector<NamedSeed> make_seed_gifs();
