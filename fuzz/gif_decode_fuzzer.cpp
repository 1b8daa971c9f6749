// libFuzzer target: arbitrary geometry arguments and file bytes for gif_decode
// (layout in fuzz_input.h). A broken rule aborts, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <span>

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
