// SPDX-License-Identifier: MIT
// bench_make_inputs <folder>: writes the benchmark pictures into the folder and
// prints one line per file: its path, its label and its kind ("photo" for
// photograph-like pictures, else "flat"), separated by tabs.
#include <cstdio>
#include <string>

#include "bench/bench_pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_make_inputs <folder>\n");
    return 2;
  }
  for (const BenchPicture& picture : make_bench_pictures()) {
    const std::string path = std::string(argv[1]) + "/" + picture.file_name;
    std::string error;
    if (!write_gif(picture, path, error)) {
      std::fprintf(stderr, "bench_make_inputs: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\t%s\t%s\n", path.c_str(), picture.label.c_str(), picture.photo ? "photo" : "flat");
  }
  return 0;
}
