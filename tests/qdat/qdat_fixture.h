// SPDX-License-Identifier: MIT
#pragma once
// What the qdat tests share: running the built qdat, pixbake and tarvo in a
// scratch folder, and pictures written with giflib.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encode/palette_texts.h"
#include "encode/targets.h"
#include "examples/gif_writer.h"
#include "run_program.h"
#include "temp_folder.h"

namespace qdat_test {

inline const std::string qdat_binary = std::string(QUARZINE_BIN_DIR) + "/qdat";
inline const std::string pixbake_binary = std::string(QUARZINE_BIN_DIR) + "/pixbake";
inline const std::string tarvo_binary = std::string(QUARZINE_BIN_DIR) + "/tarvo";

inline test_support::ProgramRun qdat(const test_support::TempFolder& folder, std::vector<std::string> arguments) {
  test_support::ProgramOptions options;
  options.arguments = std::move(arguments);
  options.working_directory = folder.path();
  return test_support::run_program(qdat_binary, options);
}

// pixbake's menu key for each target it writes.
inline char menu_key(std::string_view target) {
  constexpr std::pair<std::string_view, char> keys[] = {{"MENU.DAT", '1'},   {"FIXED.DAT", '2'},    {"TITLE.DAT", '4'},
                                                        {"TITLE1.DAT", '5'}, {"TITLE2.DAT", '6'},   {"BACK.DAT", '7'},
                                                        {"GFX.DAT", '8'},    {"CONTROLS.DAT", '9'}, {"PANEL.DAT", 'a'}};
  for (auto [name, key] : keys) {
    if (name == target) return key;
  }
  return '?';
}

// pixbake's dialogue piped in: the picture in `load`, the target into `save`.
inline test_support::ProgramRun pixbake(const test_support::TempFolder& folder, const std::string& save,
                                        const std::string& load, std::string_view target, const std::string& picture) {
  test_support::ProgramOptions options;
  options.input = save + "\n" + load + "\n" + menu_key(target) + "y" + picture + "\n";
  options.working_directory = folder.path();
  return test_support::run_program(pixbake_binary, options);
}

inline test_support::ProgramRun tarvo(const test_support::TempFolder& folder, const std::string& save,
                                      const std::string& load, const std::vector<std::string>& pictures) {
  test_support::ProgramOptions options;
  options.input = save + "\n" + load + "\n" + pictures[0] + "\n" + pictures[1] + "\n" + pictures[2] + "\nk";
  options.working_directory = folder.path();
  return test_support::run_program(tarvo_binary, options);
}

inline screen::PaletteTable target_table(const encode::Target& target) {
  return encode::build_palette_table(encode::palette_text(target.palette_number));
}

// Deterministic bytes.
inline std::string random_bytes(std::size_t count, uint32_t seed) {
  std::string bytes(count, '\0');
  for (char& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<char>(seed >> 16);
  }
  return bytes;
}

inline examples::Picture random_picture(int width, int height, uint32_t seed, int numbers = 16) {
  examples::Picture picture{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width * height))};
  for (uint8_t& p : picture.pixels) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<uint8_t>((seed >> 16) % static_cast<uint32_t>(numbers));
  }
  return picture;
}

}  // namespace qdat_test
