// SPDX-License-Identifier: MIT
// Replays every kept fuzzer input, and the fuzzer's generated seeds, through
// gif_decode with the checks the fuzzer applies (fuzz/decode_check.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/decode_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/seed_gifs.h"

namespace fs = std::filesystem;

namespace {

// Directory order is unspecified, so the paths are sorted to make the replay order repeatable.
// Subdirectories are not searched.
std::vector<fs::path> kept_inputs() {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(fs::path(QUARZINE_SOURCE_DIR) / "fuzz" / "regressions")) {
    if (entry.is_regular_file() && entry.path().extension() == ".fuzz") inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// A file that cannot be opened gives an empty vector, which the replay's size assertion then
// catches.
std::vector<uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file under its own arguments, then under each standard geometry.
void expect_rules_hold(const DecodeArguments& own, std::span<const uint8_t> file) {
  // An empty result from check_decode is a pass; other text is printed by the failed comparison.
  // EXPECT lets the remaining geometries run after a failure.
  EXPECT_EQ(check_decode(own, file), "") << "with " << describe_arguments(own);
  for (const NamedGeometry& geometry : interesting_geometries()) {
    EXPECT_EQ(check_decode(geometry.arguments, file), "") << "with the geometry " << geometry.name;
  }
}

}  // namespace

TEST(DecoderRegressions, KeptFuzzerInputsKeepEveryRule) {
  const std::vector<fs::path> inputs = kept_inputs();
  // A loop over an empty list would pass without testing anything.
  ASSERT_FALSE(inputs.empty()) << "fuzz/regressions holds no .fuzz inputs";
  for (const fs::path& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    const std::vector<uint8_t> input = read_bytes(path);
    // Strictly more than the header: at least one byte must be left for the GIF itself.
    ASSERT_GT(input.size(), fuzz_header_bytes);
    expect_rules_hold(read_fuzz_header(input), fuzz_file_part(input));
  }
}

TEST(DecoderRegressions, GeneratedSeedsKeepEveryRule) {
  for (const NamedSeed& seed : make_seed_gifs()) {
    SCOPED_TRACE(seed.name);
    // Seeds carry no arguments of their own, so the defaults are used for them.
    expect_rules_hold(DecodeArguments{}, seed.file);
  }
}

// A kept input must replay with the arguments it was found with.
TEST(DecoderRegressions, InputHeaderKeepsEveryArgument) {
  const std::vector<uint8_t> file = {'G', 'I', 'F'};
  for (const NamedGeometry& geometry : interesting_geometries()) {
    const DecodeArguments& a = geometry.arguments;
    const std::vector<uint8_t> input = make_fuzz_input(a, file);
    const DecodeArguments b = read_fuzz_header(input);
    // Arguments are compared as text, so a mismatch prints both sets in readable form.
    EXPECT_EQ(describe_arguments(a), describe_arguments(b)) << geometry.name;
    EXPECT_TRUE(std::equal(file.begin(), file.end(), fuzz_file_part(input).begin(), fuzz_file_part(input).end()));
  }
}

// The fuzzer's edge-value mutation touches only the ten geometry words, and
// among its values are those where clipping turns.
TEST(DecoderRegressions, EdgeGeometryChangesOnlyGeometryWords) {
  const std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3};
  DecodeArguments start;
  // Two different non-zero bytes, so a change to either one, or a swap, shows up.
  start.palette_off = 0x1234;
  const std::vector<uint8_t> original = make_fuzz_input(start, file);
  bool saw_minimum = false, saw_maximum = false, saw_minus_one = false;
  for (uint32_t random = 0; random < 20000; random += 7) {
    std::vector<uint8_t> input = original;
    // The multiplication wraps modulo 2^32 and spreads the small steps over the word: 7 becomes
    // 1,401,181,143. The 2,858 rounds use the same values on every run.
    set_edge_geometry(input, random * 2654435761u);
    ASSERT_EQ(input.size(), original.size());
    // Byte 0, palette_off in bytes 1 and 2, and the file after the header stay fixed, which leaves
    // only the geometry words free to change.
    EXPECT_EQ(input[0], original[0]);
    EXPECT_TRUE(std::equal(input.begin() + 1, input.begin() + 3, original.begin() + 1)) << "palette_off changed";
    EXPECT_TRUE(std::equal(input.begin() + fuzz_header_bytes, input.end(), original.begin() + fuzz_header_bytes));
    const DecodeArguments a = read_fuzz_header(input);
    for (const int16_t value : {a.screen_right, a.screen_bottom, a.clip_left, a.clip_top, a.clip_right, a.clip_bottom,
                                a.origin_x, a.origin_y}) {
      // The flags gather over all rounds, since a single round need not produce each edge value.
      saw_minimum |= value == -32768;
      saw_maximum |= value == 32767;
      saw_minus_one |= value == -1;
    }
  }
  EXPECT_TRUE(saw_minimum && saw_maximum && saw_minus_one);
  // An input shorter than its header is grown to exactly the header size.
  std::vector<uint8_t> short_input = {0x01};
  set_edge_geometry(short_input, 12345);
  EXPECT_EQ(short_input.size(), fuzz_header_bytes);
}
