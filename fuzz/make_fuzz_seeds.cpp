// SPDX-License-Identifier: MIT
// make_fuzz_seeds <folder> [file.gif ...]: writes the fuzzer's seed inputs into
// the folder: each generated seed GIF, and each GIF file named, behind the
// header of the programs' own geometry and behind one other geometry.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/seed_gifs.h"

namespace {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Writes `file` under the programs' geometry and under geometry number `other`.
bool write_inputs(const std::string& folder, const std::string& stem, const std::vector<uint8_t>& file,
                  std::size_t other) {
  const auto geometries = interesting_geometries();
  const std::size_t picks[2] = {0, 1 + other % (geometries.size() - 1)};
  for (std::size_t pick : picks) {
    const std::string path = folder + "/" + stem + "-g" + std::to_string(pick);
    if (!write_file(path, make_fuzz_input(geometries[pick].arguments, file))) {
      std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <folder> [file.gif ...]\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::size_t count = 0;
  for (const NamedSeed& seed : make_seed_gifs()) {
    if (!write_inputs(folder, "seed-" + seed.name, seed.file, count++)) return 1;
  }
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.is_open()) {
      std::fprintf(stderr, "make_fuzz_seeds: cannot read %s\n", argv[i]);
      return 1;
    }
    if (!write_inputs(folder, "file-" + std::to_string(i - 1), file, count++)) return 1;
  }
  std::printf("%zu seed inputs\n", 2 * count);
  return 0;
}
