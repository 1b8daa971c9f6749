// SPDX-License-Identifier: MIT
#pragma once
// What giflib makes of a file's first image. giflib's macros clash with our
// result names, so it is kept behind this header.
#include <cstdint>
#include <vector>

namespace gif_test {

struct Reference {
  bool decoded = false;  // every pixel of the first image read
  int left = 0, top = 0, width = 0, height = 0;
  bool local_table = false;
  std::vector<uint8_t> pixels;  // display order
};

Reference giflib_first_image(const std::vector<uint8_t>& file);

}  // namespace gif_test
