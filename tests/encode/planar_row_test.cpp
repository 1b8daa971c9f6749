// SPDX-License-Identifier: MIT
// The fast packing of whole rows against the bit-text route (pack_group), which
// stays the reference for every byte.
#include "encode/planar_row.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "encode/reference/planar_group.h"

namespace {

constexpr std::size_t row_pixels = 320;

// What the bit-text route gives for `pixels`, laid out as pack_planar_row lays it.
std::vector<uint8_t> bit_text_planes(const std::vector<uint8_t>& pixels, std::size_t plane_stride) {
  std::vector<uint8_t> planes(4 * plane_stride, 0xA5);
  for (std::size_t g = 0; g < pixels.size() / 8; ++g) {
    encode::reference::PixelGroup colours;
    for (std::size_t k = 0; k < 8; ++k) colours[k] = static_cast<float>(pixels[8 * g + k]);
    const encode::reference::PlaneBytes bytes = encode::reference::pack_group(colours);
    for (std::size_t p = 0; p < 4; ++p) planes[p * plane_stride + g] = bytes[p];
  }
  return planes;
}

std::vector<uint8_t> fast_planes(const std::vector<uint8_t>& pixels, std::size_t plane_stride) {
  std::vector<uint8_t> planes(4 * plane_stride, 0xA5);
  encode::pack_planar_row(pixels, planes.data(), plane_stride);
  // Every path this machine has gives the very same bytes.
  for (const encode::VectorPath path : encode::available_vector_paths()) {
    std::vector<uint8_t> other(4 * plane_stride, 0xA5);
    encode::pack_planar_row(pixels, other.data(), plane_stride, path);
    EXPECT_EQ(other, planes) << "path " << encode::vector_path_name(path) << ", " << pixels.size() << " pixels";
  }
  return planes;
}

TEST(PlanarRow, TheWordPathIsEverywhere) { EXPECT_TRUE(encode::vector_path_available(encode::VectorPath::words)); }

// Every colour number at every place of seven groups (four packed together,
// a pair, and one packed alone), the rest once all 0 and once all 255, so no
// other pixel's bits can hide a wrong one.
TEST(PlanarRow, EveryColourAtEveryPlaceMatchesTheBitTextRoute) {
  constexpr std::size_t length = 56;
  for (const uint8_t background : {uint8_t{0}, uint8_t{255}}) {
    for (std::size_t place = 0; place < length; ++place) {
      for (unsigned colour = 0; colour < 256; ++colour) {
        std::vector<uint8_t> pixels(length, background);
        pixels[place] = static_cast<uint8_t>(colour);
        ASSERT_EQ(fast_planes(pixels, 40), bit_text_planes(pixels, 40))
            << "colour " << colour << " at " << place << " on " << int(background);
      }
    }
  }
}

// All 2^8 patterns of one plane bit across a group, in each group of a
// 32-pixel block of four, of a 16-pixel pair and in a group of its own, over
// random other bits.
TEST(PlanarRow, EveryBitPatternOfEveryPlaneMatchesTheBitTextRoute) {
  std::mt19937 random(11);
  for (const std::size_t length : {std::size_t{8}, std::size_t{16}, std::size_t{24}, std::size_t{56}}) {
    for (std::size_t group = 0; group < length / 8; ++group) {
      for (int p = 0; p < 4; ++p) {
        for (unsigned pattern = 0; pattern < 256; ++pattern) {
          std::vector<uint8_t> pixels(length);
          for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(random());
          for (std::size_t k = 0; k < 8; ++k) {
            uint8_t& pixel = pixels[8 * group + k];
            pixel = static_cast<uint8_t>((pixel & ~(1u << p)) | (((pattern >> (7 - k)) & 1u) << p));
          }
          ASSERT_EQ(fast_planes(pixels, 40), bit_text_planes(pixels, 40))
              << "plane " << p << " pattern " << pattern << " in group " << group << " of " << length;
        }
      }
    }
  }
}

// Random rows of every length the packing takes, into plane blocks of the
// screen files (40 bytes) and of FIXED.DAT (80), with nothing written past
// the groups of each block.
TEST(PlanarRow, RandomRowsOfEveryLengthMatchTheBitTextRoute) {
  std::mt19937 random(1972);
  for (std::size_t length = 8; length <= row_pixels; length += 8) {
    for (const std::size_t stride : {std::size_t{40}, std::size_t{80}}) {
      for (int round = 0; round < 50; ++round) {
        std::vector<uint8_t> pixels(length);
        // Half the rounds flat art, few colours in long runs; half noise.
        const bool flat = round % 2 == 0;
        uint8_t colour = 0;
        for (uint8_t& pixel : pixels) {
          if (!flat || random() % 9 == 0) colour = static_cast<uint8_t>(flat ? random() % 16 : random());
          pixel = colour;
        }
        ASSERT_EQ(fast_planes(pixels, stride), bit_text_planes(pixels, stride))
            << "length " << length << " stride " << stride << " round " << round;
      }
    }
  }
}

}  // namespace
