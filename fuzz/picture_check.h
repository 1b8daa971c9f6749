// SPDX-License-Identifier: MIT
#pragma once
// qdat's picture input under the fuzzer: a picture file loaded for a target as
// qdat loads it (load_picture: a GIF through our decoder, a PNG through
// libspng), then the rules of --index, --by-colour and --nearest applied to
// it, and with the writer flag the target written from the screen. Input
// layout: one selector byte, then the picture file's bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "encode/targets.h"

inline constexpr std::size_t picture_header_bytes = 1;

// The targets the selector chooses from, one for each layout.
std::span<const encode::Target> picture_fuzz_targets();

struct PictureInput {
  std::size_t target = 0;  // index into picture_fuzz_targets()
  bool write = false;      // also write the target from the renumbered screen
};

PictureInput read_picture_header(std::span<const uint8_t> input);
std::span<const uint8_t> picture_file_part(std::span<const uint8_t> input);
std::vector<uint8_t> make_picture_input(const PictureInput& header, std::span<const uint8_t> file);
std::string describe_picture_input(const PictureInput& header);

// Empty when every rule held, else what broke. The file goes through one
// temporary file per process, rewritten for each input.
std::string check_picture(const PictureInput& header, std::span<const uint8_t> file);
