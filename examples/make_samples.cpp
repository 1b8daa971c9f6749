// SPDX-License-Identifier: MIT
// Writes the sample pictures into a folder (the current one by default):
// CARD.GIF for the full-screen targets, STRIP.GIF for FIXED.DAT. A picture
// that is there already is kept: the user may have redrawn it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "encode/palette_texts.h"
#include "examples/sample_pictures.h"

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
  const screen::PaletteTable palette = encode::build_palette_table(encode::palette_text(encode::sheet_palette_number));
  const struct {
    const char* name;
    examples::Picture picture;
  } pictures[] = {{"CARD.GIF", examples::test_card()}, {"STRIP.GIF", examples::two_band_strip()}};

  int status = 0;
  for (const auto& sample : pictures) {
    const std::string path = (folder / sample.name).string();
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder / sample.name, ignored))) {
      std::printf("kept %s\n", path.c_str());
      continue;
    }
    const std::string error = examples::write_gif(path, sample.picture, palette);
    if (error.empty()) {
      std::printf("wrote %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "make_samples: %s: %s\n", path.c_str(), error.c_str());
      status = 1;
    }
  }
  return status;
}
