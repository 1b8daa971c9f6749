// Every GIF of the shared corpus, decoded by us and by giflib: where both
// decode the first image, the 320 x 200 screens must be identical; where we
// refuse, it must be for a reason of our own rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decode_rig.h"
#include "giflib_reference.h"
#include "screen_reference.h"

namespace gif_test {
namespace {

namespace fs = std::filesystem;

// giflib reads a minimum code size of 1 (its own encoder never writes one):
// the hand-packed codes of GifLzw.MinimumCodeSizeOne... and encoder-made
// two-colour pictures must give the same screen.
TEST(GifCorpus, MinimumCodeSizeOneDecodesAsGiflibDecodesIt) {
  std::vector<Bytes> files;
  GifFile hand_packed;
  hand_packed.width = 16;
  hand_packed.table_size_field = 0;
  hand_packed.min_code_size = 1;
  // clear 2 | 1 | 0 | 4 | 5 | 6 (2, 2, then 3 bits) | 7 | 8 | end 3 (4 bits)
  hand_packed.data = sub_blocks(pack({{2, 2}, {1, 2}, {0, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {3, 4}}));
  files.push_back(hand_packed.make());
  for (const bool clear_when_full : {true, false}) {
    Bytes pixels(320 * 200);
    uint32_t state = 7;
    for (uint8_t& p : pixels) {
      state = state * 1103515245u + 12345u;
      p = (state >> 29) < 3 ? 1 : 0;
    }
    GifFile gif = image_of(pixels, 320, 200, 1);
    gif.data = sub_blocks(lzw_encode(pixels, 1, clear_when_full));
    files.push_back(gif.make());
  }
  for (const Bytes& file : files) {
    const Reference ref = giflib_first_image(file);
    ASSERT_TRUE(ref.decoded) << "giflib refused a file";
    DecodeRig rig;
    ASSERT_EQ(rig.decode(file), 0) << gif_describe_error(gif_last_error());
    Window expected{};
    place_on_screen(expected, ref.pixels, ref.width, ref.height, ref.left, ref.top);
    EXPECT_EQ(rig.vga().linear, expected);
  }
}

TEST(GifCorpus, ScreensMatchGiflibAndRefusalsHaveOurReasons) {
  const fs::path corpus = fs::path(QUARZINE_SHARED_DIR) / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus";
  int compared = 0;
  int refused = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".gif") continue;
    if (entry.path().string().find("_derived") != std::string::npos) continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    DecodeRig rig;
    const int16_t result = rig.decode(file);
    const int16_t error = gif_last_error();
    const Reference ref = giflib_first_image(file);

    if (ref.width > 0 && ref.local_table) {
      EXPECT_EQ(error, GIF_UNSUPPORTED) << "a local colour table";
    } else if (ref.width > 0 && ref.left + ref.width > 1536) {
      EXPECT_EQ(error, GIF_UNSUPPORTED) << "an image past column 1,535";
    }
    if (result != 0) {
      ++refused;
      EXPECT_NE(error, GIF_OK);
      if (ref.decoded && !ref.local_table && ref.left + ref.width <= 1536) {
        // giflib reads on where we must not: a file that ends before the end
        // code, or a code size outside 1..11.
        EXPECT_TRUE(error == GIF_END_OF_FILE || error == GIF_UNSUPPORTED || error == GIF_BAD_CODE)
            << "refused with " << error << " (" << gif_describe_error(error) << ")";
      }
      continue;
    }
    if (!ref.decoded) continue;
    Window expected{};
    place_on_screen(expected, ref.pixels, ref.width, ref.height, ref.left, ref.top);
    // Data past the image's last row keep going down the screen, where giflib
    // drops them: below the image there is nothing to compare with.
    const long below = (static_cast<long>(ref.top) + ref.height) * 320;
    if (below < 65536) std::copy(rig.vga().linear.begin() + below, rig.vga().linear.end(), expected.begin() + below);
    EXPECT_EQ(rig.vga().linear, expected);
    ++compared;
  }
  RecordProperty("compared", compared);
  RecordProperty("refused", refused);
  EXPECT_GT(compared, 50);
}

}  // namespace
}  // namespace gif_test
