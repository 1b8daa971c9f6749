// SPDX-License-Identifier: MIT
// Replays every kept qdat picture input (fuzz/regressions/*.picture), and the
// seed GIFs, through qdat's picture loading and rules with the checks the
// qdat picture fuzzer applies (fuzz/picture_check.h), for every target.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/picture_check.h"
#include "fuzz/seed_gifs.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> kept_inputs() {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(fs::path(QUARZINE_SOURCE_DIR) / "fuzz" / "regressions")) {
    if (entry.is_regular_file() && entry.path().extension() == ".picture") inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::vector<uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file as found, then for each target, written and not.
void expect_rules_hold(const PictureInput& own, std::span<const uint8_t> file) {
  EXPECT_EQ(check_picture(own, file), "") << "with " << describe_picture_input(own);
  for (std::size_t target = 0; target < picture_fuzz_targets().size(); ++target) {
    for (const bool write : {false, true}) {
      const PictureInput header{target, write};
      EXPECT_EQ(check_picture(header, file), "") << "with " << describe_picture_input(header);
    }
  }
}

}  // namespace

TEST(QdatPictureRegressions, KeptFuzzerInputsKeepEveryRule) {
  const std::vector<fs::path> inputs = kept_inputs();
  ASSERT_FALSE(inputs.empty()) << "fuzz/regressions holds no .picture inputs";
  for (const fs::path& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    const std::vector<uint8_t> input = read_bytes(path);
    ASSERT_GT(input.size(), picture_header_bytes);
    expect_rules_hold(read_picture_header(input), picture_file_part(input));
  }
}

TEST(QdatPictureRegressions, GeneratedSeedsKeepEveryRule) {
  for (const NamedSeed& seed : make_seed_gifs()) {
    SCOPED_TRACE(seed.name);
    expect_rules_hold(PictureInput{}, seed.file);
  }
}

// A kept input must replay with the target and writing it was found with.
TEST(QdatPictureRegressions, InputHeaderKeepsTargetAndWriting) {
  const std::vector<uint8_t> file = {'G', 'I', 'F'};
  for (std::size_t target = 0; target < picture_fuzz_targets().size(); ++target) {
    for (const bool write : {false, true}) {
      const std::vector<uint8_t> input = make_picture_input({target, write}, file);
      const PictureInput header = read_picture_header(input);
      EXPECT_EQ(header.target, target);
      EXPECT_EQ(header.write, write);
      EXPECT_TRUE(std::ranges::equal(picture_file_part(input), file));
    }
  }
  EXPECT_EQ(std::string(picture_fuzz_targets()[1].name), "FIXED.DAT");
}
