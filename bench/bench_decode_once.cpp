// SPDX-License-Identifier: MIT
// bench_decode_once <decoder> <file>: decodes the file once, for instruction
// counts under callgrind. Only quarzine_measured_decode is the decode itself;
// bench/run counts inside it with --toggle-collect, so set-up is left out.
#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/bench_decoders.h"

extern "C" __attribute__((noinline, used)) bool quarzine_measured_decode(BenchDecoder* decoder) {
  return decoder->decode();
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_decode_once <ours|ours-planar|wuffs|giflib|stb> <file.gif>\n");
    return 2;
  }
  const std::string name = argv[1];
  const std::string path = argv[2];
  std::string error;
  GifFacts facts;
  if (!read_gif_facts(path, facts, error)) {
    std::fprintf(stderr, "bench_decode_once: %s\n", error.c_str());
    return 1;
  }
  const std::vector<std::string> names = bench_decoder_names();
  if (std::find(names.begin(), names.end(), name) == names.end() || !decoder_applies(name, facts)) {
    std::fprintf(stderr, "bench_decode_once: %s does not take %s\n", name.c_str(), path.c_str());
    return 3;
  }
  auto decoder = make_bench_decoder(name, path, facts, error);
  if (!decoder) {
    std::fprintf(stderr, "bench_decode_once: %s\n", error.c_str());
    return 1;
  }
  if (!quarzine_measured_decode(decoder.get())) {
    std::fprintf(stderr, "bench_decode_once: %s\n", decoder->error().c_str());
    return 1;
  }
  std::printf("pixels %zu\n", decoder->output_pixels());
  return 0;
}
