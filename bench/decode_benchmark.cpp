// SPDX-License-Identifier: MIT
// Decode throughput: our gif_decode against giflib and stb_image on the same
// files, in megabytes of output pixels per second (one byte per pixel; stb's
// RGBA output counts as one pixel per four bytes). bench/run prints the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_decoders.h"
#include "bench/bench_pictures.h"
#include "bench/temp_folder.h"

namespace {

void register_failure(const std::string& name, std::string reason) {
  benchmark::RegisterBenchmark(name.c_str(), [reason](benchmark::State& state) {
    for (auto _ : state) state.SkipWithError(reason.c_str());
  });
}

// Sets up one decoder on one file, checks its first decode against the
// picture (a fast wrong decoder measures nothing) and registers its benchmark.
void register_decode(const std::string& decoder, const BenchPicture& picture, const std::string& path,
                     const GifFacts& facts, std::vector<std::shared_ptr<BenchDecoder>>& keep) {
  const std::string name = "decode/" + picture.file_name + "/" + decoder;
  std::string error;
  std::shared_ptr<BenchDecoder> instance = make_bench_decoder(decoder, path, facts, error);
  if (!instance) return register_failure(name, error);
  if (!instance->decode()) return register_failure(name, instance->error());
  if (!instance->matches(picture, error)) return register_failure(name, "wrong pixels: " + error);
  keep.push_back(instance);
  const auto pixels = static_cast<int64_t>(instance->output_pixels());
  benchmark::RegisterBenchmark(name.c_str(), [instance, pixels](benchmark::State& state) {
    for (auto _ : state) {
      if (!instance->decode()) {
        state.SkipWithError(instance->error().c_str());
        break;
      }
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * pixels);
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  TempFolder folder("quarzine-bench");
  if (!folder.ok()) {
    std::fprintf(stderr, "decode_benchmark: cannot make a temporary folder\n");
    return 1;
  }
  const std::vector<BenchPicture> pictures = make_bench_pictures();
  std::vector<std::shared_ptr<BenchDecoder>> decoders;  // alive until the runs end
  for (const BenchPicture& picture : pictures) {
    const std::string path = folder.path() + "/" + picture.file_name;
    std::string error;
    GifFacts facts;
    if (!write_gif(picture, path, error) || !read_gif_facts(path, facts, error)) {
      std::fprintf(stderr, "decode_benchmark: %s\n", error.c_str());
      return 1;
    }
    for (const std::string& decoder : bench_decoder_names()) {
      if (decoder_applies(decoder, facts)) register_decode(decoder, picture, path, facts, decoders);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
