// Every GIF of the shared corpus, decoded by us and by giflib: where both
// decode the first image, the 320 x 200 screens must be identical; where we
// refuse, it must be for a reason of our own rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "decode_rig.h"
#include "giflib_reference.h"
#include "screen_reference.h"

namespace gif_test {
namespace {

namespace fs = std::filesystem;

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
        // code, or a code size outside 2..11.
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
