// SPDX-License-Identifier: MIT
// qdat's PNG writer and reader: every bit depth comes back as written, and
// damaged files give a reason instead of a crash (run under ASan in the
// sanitizer build).
#include <gtest/gtest.h>

#include "qdat/picture_files.h"

namespace {

qdat::IndexedPicture picture_of(int width, int height, int colours, uint32_t seed) {
  qdat::IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  for (int k = 0; k < colours; ++k) {
    picture.palette.push_back(
        {static_cast<uint8_t>(k % 64), static_cast<uint8_t>((k * 7) % 64), static_cast<uint8_t>((k * 13) % 64)});
  }
  for (int i = 0; i < width * height; ++i) {
    seed = seed * 1103515245u + 12345u;
    picture.pixels.push_back(static_cast<uint8_t>((seed >> 16) % static_cast<uint32_t>(colours)));
  }
  return picture;
}

TEST(PngFiles, EveryBitDepthComesBackAsWritten) {
  // 2, 4, 16 and 256 colours: 1, 2, 4 and 8 bits per pixel; odd widths end rows mid-byte.
  for (int colours : {2, 4, 16, 256}) {
    for (int width : {1, 7, 13, 320}) {
      SCOPED_TRACE(std::to_string(colours) + " colours, " + std::to_string(width) + " wide");
      const qdat::IndexedPicture written = picture_of(width, 5, colours, static_cast<uint32_t>(colours * width));
      const qdat::EncodedFile file = qdat::encode_png(written);
      ASSERT_EQ(file.error, "");
      EXPECT_EQ(file.bytes[24], colours == 2 ? 1 : colours == 4 ? 2 : colours == 16 ? 4 : 8) << "IHDR bit depth";
      EXPECT_EQ(qdat::sniff_format(file.bytes), qdat::PictureFormat::png);
      const qdat::DecodedPng read = qdat::decode_png(file.bytes);
      ASSERT_EQ(read.error, "");
      EXPECT_EQ(read.picture.width, width);
      EXPECT_EQ(read.picture.height, 5);
      EXPECT_EQ(read.picture.pixels, written.pixels);
      ASSERT_EQ(read.picture.palette.size(), written.palette.size());
      for (std::size_t k = 0; k < written.palette.size(); ++k)
        EXPECT_EQ(read.picture.palette[k], written.palette[k]) << k;
    }
  }
}

TEST(PngFiles, DamagedFilesAreRefusedWithAReason) {
  const qdat::IndexedPicture picture = picture_of(37, 23, 16, 3u);
  const qdat::EncodedFile file = qdat::encode_png(picture);
  ASSERT_EQ(file.error, "");
  // Every shortening of the file: refused, or (without its closing IEND chunk
  // of 12 bytes and the checks after the pixels) the whole picture.
  for (std::size_t length = 0; length < file.bytes.size(); ++length) {
    const qdat::DecodedPng read =
        qdat::decode_png(std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + length));
    if (length + 24 < file.bytes.size()) {
      EXPECT_NE(read.error, "") << length;
    } else if (read.error.empty()) {
      EXPECT_EQ(read.picture.pixels, picture.pixels) << length;
    }
  }
  // Single bytes changed everywhere: a reason or a picture of the header's size, never more.
  uint32_t seed = 1;
  for (std::size_t at = 0; at < file.bytes.size(); ++at) {
    std::vector<uint8_t> damaged = file.bytes;
    seed = seed * 1103515245u + 12345u;
    damaged[at] = static_cast<uint8_t>(damaged[at] ^ (1u + (seed >> 16) % 255u));
    const qdat::DecodedPng read = qdat::decode_png(damaged);
    if (read.error.empty()) {
      EXPECT_EQ(read.picture.pixels.size(), static_cast<std::size_t>(read.picture.width) * read.picture.height) << at;
    }
  }
}

TEST(PictureFormats, TheFirstBytesTellGifFromPngFromAnythingElse) {
  EXPECT_EQ(qdat::sniff_format({'G', 'I', 'F', '8', '9', 'a'}), qdat::PictureFormat::gif);
  EXPECT_EQ(qdat::sniff_format({'G', 'I', 'F'}), qdat::PictureFormat::unknown);
  // The decoder reads any version, as pixbake does: so does qdat.
  EXPECT_EQ(qdat::sniff_format({'G', 'I', 'F', 0xF4, '9', 'a'}), qdat::PictureFormat::gif);
  EXPECT_EQ(qdat::sniff_format({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}), qdat::PictureFormat::png);
  EXPECT_EQ(qdat::sniff_format({0, 0, 0, 0, 0, 0, 0, 0}), qdat::PictureFormat::unknown);
  EXPECT_EQ(qdat::sniff_format({}), qdat::PictureFormat::unknown);
}

}  // namespace
