// SPDX-License-Identifier: MIT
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

// A file giflib decodes whole must decode and give giflib's screen.
void expect_giflibs_screen(const Bytes& file) {
  const Reference ref = giflib_first_image(file);
  ASSERT_TRUE(ref.decoded) << "giflib refused the file";
  DecodeRig rig;
  ASSERT_EQ(rig.decode(file), 0) << decoder::gif_describe_error(decoder::gif_last_error());
  Window expected{};
  place_on_screen(expected, ref.pixels, ref.width, ref.height, ref.left, ref.top);
  EXPECT_EQ(rig.vga().linear, expected);
}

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
    expect_giflibs_screen(file);
  }
}

// Code streams no encoder writes, but every decoder must take: at each step a
// root, a code made a moment ago, an older one, or the next free code itself,
// with clear codes at random places or none, so strings grow long along
// chains of recent codes, runs of one colour grow through the next free code,
// and full tables go on unchanged. Each must give giflib's screen.
TEST(GifCorpus, RandomCodeStreamsDecodeAsGiflibDecodesThem) {
  struct Shape {
    unsigned min_code_size;
    uint16_t width, height;
    unsigned clear_one_in;  // 0: no clear codes after the first
  } shapes[] = {
      {1, 320, 200, 0},   {2, 97, 61, 300}, {3, 1, 200, 0},   {4, 320, 200, 0},
      {4, 320, 200, 500}, {5, 13, 200, 50}, {8, 320, 200, 0}, {8, 320, 200, 2000},
  };
  for (const Shape& shape : shapes) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(::testing::Message() << "code size " << shape.min_code_size << ", " << shape.width << " x "
                                        << shape.height << ", seed " << seed);
      uint32_t state = seed * 2654435761u + shape.min_code_size;
      auto next = [&state](uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
      };
      const uint32_t roots = 1u << shape.min_code_size;
      const uint32_t clear = roots, end = roots + 1, first_free = roots + 2;
      WidthTracker widths(shape.min_code_size);
      std::vector<Code> codes;
      std::vector<uint32_t> length(4096, 1);  // each code's string length in the current table
      const std::size_t pixels = std::size_t{shape.width} * shape.height;
      std::size_t written = 0;
      uint32_t last_length = 0;  // 0: no string since the last clear code
      codes.push_back({clear, widths.width()});
      while (written < pixels) {
        if (last_length != 0 && shape.clear_one_in != 0 && next(shape.clear_one_in) == 0) {
          codes.push_back({clear, widths.width()});
          widths.clear();
          last_length = 0;
          continue;
        }
        const uint32_t free = widths.next_free();
        const uint32_t made = free - first_free;  // table codes there are
        uint32_t code = next(roots);
        if (last_length != 0) {
          const uint32_t pick = next(10);
          if (pick == 7 && free < 4096)
            code = free;
          else if (pick >= 4 && pick <= 6 && made > 0)
            code = free - 1 - next(std::min(made, 16u));
          else if (pick >= 8 && made > 0)
            code = first_free + next(made);
        }
        uint32_t string = code == free ? last_length + 1 : length[code];
        if (written + string > pixels) {  // the last pixels one root each, to end on the image's end
          code = next(roots);
          string = 1;
        }
        if (last_length != 0 && free < 4096) length[free] = last_length + 1;
        codes.push_back({code, widths.width()});
        widths.took_code();
        written += string;
        last_length = string;
      }
      codes.push_back({end, widths.width()});

      GifFile gif;
      gif.width = shape.width;
      gif.height = shape.height;
      gif.min_code_size = static_cast<uint8_t>(shape.min_code_size);
      gif.table_size_field = shape.min_code_size >= 8 ? 7 : shape.min_code_size - 1;
      gif.data = sub_blocks(pack(codes));
      expect_giflibs_screen(gif.make());
    }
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
    const int16_t error = decoder::gif_last_error();
    const Reference ref = giflib_first_image(file);

    if (ref.width > 0 && ref.local_table) {
      EXPECT_EQ(error, decoder::GIF_UNSUPPORTED) << "a local colour table";
    } else if (ref.width > 0 && ref.left + ref.width > 1536) {
      EXPECT_EQ(error, decoder::GIF_UNSUPPORTED) << "an image past column 1,535";
    }
    if (result != 0) {
      ++refused;
      EXPECT_NE(error, decoder::GIF_OK);
      if (ref.decoded && !ref.local_table && ref.left + ref.width <= 1536) {
        // giflib reads on where we must not: a file that ends before the end
        // code, or a code size outside 1..11.
        EXPECT_TRUE(error == decoder::GIF_END_OF_FILE || error == decoder::GIF_UNSUPPORTED ||
                    error == decoder::GIF_BAD_CODE)
            << "refused with " << error << " (" << decoder::gif_describe_error(error) << ")";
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
