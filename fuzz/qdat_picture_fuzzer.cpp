// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes as a picture file for qdat (layout in
// picture_check.h). A broken rule aborts, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "fuzz/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const PictureInput header = read_picture_header(input);
  const std::string problem = check_picture(header, picture_file_part(input));
  if (!problem.empty()) {
    std::fprintf(stderr, "qdat's picture loading broke a rule: %s\n  with %s\n", problem.c_str(),
                 describe_picture_input(header).c_str());
    std::abort();
  }
  return 0;
}
