// SPDX-License-Identifier: MIT
#include "encode/planar_row.h"

#include <bit>
#include <cstring>

#include "encode/vector_path.h"
#if QUARZINE_VECTOR_SSE2 || QUARZINE_VECTOR_AVX2
#include <immintrin.h>
#endif

namespace encode {
namespace {

// Eight pixels as one word, pixel k in byte k whatever the machine's byte order.
uint64_t load_group(const uint8_t* pixels) {
  uint64_t word;
  std::memcpy(&word, pixels, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = ((word & 0x00FF00FF00FF00FFull) << 8) | ((word >> 8) & 0x00FF00FF00FF00FFull);
    word = ((word & 0x0000FFFF0000FFFFull) << 16) | ((word >> 16) & 0x0000FFFF0000FFFFull);
    word = (word << 32) | (word >> 32);
  }
  return word;
}

// Bit p of each of the eight bytes, byte k landing in bit 7 - k. Byte k's bit
// sits at 8k; the multiplier's bit 63 - 9k moves it to 63 - k. Every other
// partial product falls below bit 55 at a place of its own (no carries) or
// beyond bit 63, so the top byte is exactly the wanted one.
uint8_t gather_plane(uint64_t group, int p) {
  constexpr uint64_t low_bits = 0x0101010101010101ull;
  constexpr uint64_t spread = 0x8040201008040201ull;
  return static_cast<uint8_t>((((group >> p) & low_bits) * spread) >> 56);
}

void pack_one_group(const uint8_t* pixels, uint8_t* planes, std::size_t plane_stride) {
  const uint64_t group = load_group(pixels);
  for (int p = 0; p < 4; ++p) planes[static_cast<std::size_t>(p) * plane_stride] = gather_plane(group, p);
}

#if QUARZINE_VECTOR_SSE2
// Sixteen pixels, two groups: with each group's bytes in reverse order, the
// sign bit of byte i is pixel 7 - i of its group, so one movemask per plane
// (after moving bit p up to bit 7) yields both of its plane bytes.
void pack_two_groups(const uint8_t* pixels, uint8_t* planes, std::size_t plane_stride) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));  // swap the bytes of each word
  v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));           // and the words of each half
  v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
  // A 16-bit shift moves bit p of both bytes of a word to their bit 7 alike.
  const auto bytes = [&](__m128i shifted) { return static_cast<uint16_t>(_mm_movemask_epi8(shifted)); };
  const uint16_t plane_bytes[4] = {bytes(_mm_slli_epi16(v, 7)), bytes(_mm_slli_epi16(v, 6)),
                                   bytes(_mm_slli_epi16(v, 5)), bytes(_mm_slli_epi16(v, 4))};
  for (std::size_t p = 0; p < 4; ++p) {
    // SSE2 machines keep the low byte first: one store puts both groups' bytes.
    std::memcpy(planes + p * plane_stride, &plane_bytes[p], 2);
  }
}
#endif

#if QUARZINE_VECTOR_AVX2
// Thirty-two pixels, four groups, as pack_two_groups does sixteen: one byte
// shuffle reverses each group, and each plane's movemask is its four bytes.
// Returns the groups packed; the caller packs the rest.
__attribute__((target("avx2"))) std::size_t pack_groups_by_four(const uint8_t* pixels, std::size_t groups,
                                                                uint8_t* planes, std::size_t plane_stride) {
  const __m256i reverse_groups = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                                                  7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  std::size_t g = 0;
  for (; g + 4 <= groups; g += 4) {
    const __m256i v =
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 8 * g)), reverse_groups);
    const uint32_t plane_bytes[4] = {static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 7))),
                                     static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 6))),
                                     static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 5))),
                                     static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 4)))};
    // The low byte first, as on every x86 machine: one store per plane.
    for (std::size_t p = 0; p < 4; ++p) std::memcpy(planes + p * plane_stride + g, &plane_bytes[p], 4);
  }
  return g;
}
#endif

}  // namespace

void pack_planar_row(std::span<const uint8_t> pixels, uint8_t* planes, std::size_t plane_stride, VectorPath path) {
  const std::size_t groups = pixels.size() / 8;
  std::size_t g = 0;
#if QUARZINE_VECTOR_AVX2
  if (path == VectorPath::avx2) g = pack_groups_by_four(pixels.data(), groups, planes, plane_stride);
#endif
#if QUARZINE_VECTOR_SSE2
  if (path != VectorPath::words) {
    for (; g + 2 <= groups; g += 2) pack_two_groups(pixels.data() + 8 * g, planes + g, plane_stride);
  }
#endif
  (void)path;
  for (; g < groups; ++g) pack_one_group(pixels.data() + 8 * g, planes + g, plane_stride);
}

void pack_planar_row(std::span<const uint8_t> pixels, uint8_t* planes, std::size_t plane_stride) {
  pack_planar_row(pixels, planes, plane_stride, chosen_vector_path());
}

}  // namespace encode
