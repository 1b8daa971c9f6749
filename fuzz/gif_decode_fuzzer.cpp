// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary geometry arguments and file bytes for gif_decode
// (layout in fuzz_input.h). A broken rule aborts, so libFuzzer keeps the input.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "fuzz/decode_check.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const DecodeArguments arguments = read_fuzz_header(input);
  const std::string problem = check_decode(arguments, fuzz_file_part(input));
  if (!problem.empty()) {
    std::fprintf(stderr, "gif_decode broke a rule: %s\n  with %s\n", problem.c_str(),
                 describe_arguments(arguments).c_str());
    std::abort();
  }
  return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

// One mutation in three sets geometry arguments to edge values (see
// set_edge_geometry); the others are libFuzzer's own.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
  std::minstd_rand random(seed);
  if (random() % 3 != 0 || max_size < fuzz_header_bytes) return LLVMFuzzerMutate(data, size, max_size);
  std::vector<uint8_t> input(data, data + size);
  set_edge_geometry(input, static_cast<uint32_t>(random()));
  const std::size_t length = std::min(input.size(), max_size);
  std::memcpy(data, input.data(), length);
  return length;
}
