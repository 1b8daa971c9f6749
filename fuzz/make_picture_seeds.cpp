// SPDX-License-Identifier: MIT
// make_picture_seeds <folder> [picture ...]: writes the qdat picture fuzzer's
// seed inputs into the folder: the generated seed GIFs, the sample pictures
// as GIFs (the sample writer) and as indexed PNGs (qdat's writer), and each
// picture file named, each behind a selector byte, so every target is seeded.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "encode/palette_texts.h"
#include "examples/sample_pictures.h"
#include "fuzz/picture_check.h"
#include "fuzz/seed_gifs.h"
#include "qdat/dat_pictures.h"
#include "qdat/picture_files.h"

namespace {

std::vector<uint8_t> read_file(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = in.is_open();
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// The file for one target, chosen in turn, written or not by turns.
bool write_input(const std::string& folder, const std::string& stem, const std::vector<uint8_t>& file,
                 std::size_t count) {
  const std::size_t targets = picture_fuzz_targets().size();
  const PictureInput header{count % targets, (count / targets) % 2 == 1};
  const std::string path = folder + "/" + stem;
  if (!write_file(path, make_picture_input(header, file))) {
    std::fprintf(stderr, "make_picture_seeds: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_picture_seeds <folder> [picture ...]\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::size_t count = 0;
  for (const NamedSeed& seed : make_seed_gifs()) {
    if (!write_input(folder, "seed-" + seed.name, seed.file, count++)) return 1;
  }

  // The samples, each for all three targets: a GIF and a PNG, the strip interlaced as PNG.
  const encode::Target& menu = picture_fuzz_targets()[0];
  const screen::PaletteTable palette = encode::build_palette_table(encode::palette_text(menu.palette_number));
  const examples::Picture samples[] = {examples::test_card(), examples::two_band_strip()};
  const std::string gif_path = folder + "/sample.gif.tmp";
  for (std::size_t s = 0; s < std::size(samples); ++s) {
    if (const std::string error = examples::write_gif(gif_path, samples[s], palette); !error.empty()) {
      std::fprintf(stderr, "make_picture_seeds: %s\n", error.c_str());
      return 1;
    }
    bool ok = false;
    const std::vector<uint8_t> gif = read_file(gif_path, ok);
    std::filesystem::remove(gif_path);
    const qdat::IndexedPicture picture{samples[s].width, samples[s].height, samples[s].pixels,
                                       qdat::target_palette(menu), s == 1};
    const qdat::EncodedFile png = qdat::encode_png(picture);
    if (!ok || !png.error.empty()) {
      std::fprintf(stderr, "make_picture_seeds: cannot make the sample pictures %s\n", png.error.c_str());
      return 1;
    }
    for (std::size_t t = 0; t < picture_fuzz_targets().size(); ++t) {
      const std::string stem = "sample-" + std::to_string(s) + "-" + std::to_string(t);
      if (!write_input(folder, stem + ".gif", gif, count++) ||
          !write_input(folder, stem + ".png", png.bytes, count++)) {
        return 1;
      }
    }
  }

  for (int i = 2; i < argc; ++i) {
    bool ok = false;
    const std::vector<uint8_t> file = read_file(argv[i], ok);
    if (!ok) {
      std::fprintf(stderr, "make_picture_seeds: cannot read %s\n", argv[i]);
      return 1;
    }
    if (!write_input(folder, "file-" + std::to_string(i - 1), file, count++)) return 1;
  }
  std::printf("%zu seed inputs\n", count);
  return 0;
}
