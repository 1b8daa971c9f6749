// SPDX-License-Identifier: MIT
#include "encode/number_counts.h"

#include <cstring>

#include "encode/vector_path.h"
#if QUARZINE_VECTOR_SSE2 || QUARZINE_VECTOR_AVX2
#include <immintrin.h>
#endif

namespace encode {
namespace {

static_assert(screen::width % 32 == 0);

void count_each(const uint8_t* pixels, int count, NumberCounts& counts) {
  for (int k = 0; k < count; ++k) ++counts[pixels[k]];
}

// Eight pixels at a time, as one word.
void count_by_8(const uint8_t* row, NumberCounts& counts) {
  for (int x = 0; x < screen::width; x += 8) {
    uint64_t group;
    std::memcpy(&group, row + x, sizeof group);
    if (group == row[x] * 0x0101010101010101ull) {
      counts[row[x]] += 8;
      continue;
    }
    count_each(row + x, 8, counts);
  }
}

#if QUARZINE_VECTOR_SSE2
// Sixteen pixels at a time.
void count_by_16(const uint8_t* row, NumberCounts& counts) {
  for (int x = 0; x < screen::width; x += 16) {
    // Each pixel against its right neighbour; the last one has none.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i equal = _mm_cmpeq_epi8(block, _mm_srli_si128(block, 1));
    if ((_mm_movemask_epi8(equal) & 0x7FFF) == 0x7FFF) {
      counts[row[x]] += 16;
      continue;
    }
    count_each(row + x, 16, counts);
  }
}
#endif

#if QUARZINE_VECTOR_AVX2
// Bit k set when byte k of `block` is `number`.
__attribute__((target("avx2"))) inline uint32_t equal_to(__m256i block, uint8_t number) {
  const __m256i same = _mm256_cmpeq_epi8(block, _mm256_set1_epi8(static_cast<char>(number)));
  return static_cast<uint32_t>(_mm256_movemask_epi8(same));
}

// Sixteen pixels whose bit k of `like` tells whether pixel k is of the first
// one's colour: at once, by halves of one colour, or one by one.
void count_half(const uint8_t* pixels, uint32_t like, NumberCounts& counts) {
  if (like == 0xFFFFu) {
    counts[pixels[0]] += 16;
    return;
  }
  if ((like & 0xFFu) == 0xFFu) {
    counts[pixels[0]] += 8;
  } else {
    count_each(pixels, 8, counts);
  }
  if ((like >> 8) == 0xFFu) {
    counts[pixels[0]] += 8;
  } else {
    count_each(pixels + 8, 8, counts);
  }
}

// Thirty-two pixels against the first of them; a mixed block is counted by
// its halves, and those by theirs, each at once when it is of one colour.
__attribute__((target("avx2"))) void count_by_32(const uint8_t* row, NumberCounts& counts) {
  for (int x = 0; x < screen::width; x += 32) {
    const uint8_t* pixels = row + x;
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
    const uint32_t like_first = equal_to(block, pixels[0]);
    if (like_first == 0xFFFFFFFFu) {
      counts[pixels[0]] += 32;
      continue;
    }
    count_half(pixels, like_first & 0xFFFFu, counts);
    count_half(pixels + 16, equal_to(block, pixels[16]) >> 16, counts);
  }
}
#endif

}  // namespace

void count_numbers(std::span<const uint8_t, screen::width> row, NumberCounts& counts, VectorPath path) {
#if QUARZINE_VECTOR_AVX2
  if (path == VectorPath::avx2) {
    count_by_32(row.data(), counts);
    return;
  }
#endif
#if QUARZINE_VECTOR_SSE2
  if (path != VectorPath::words) {
    count_by_16(row.data(), counts);
    return;
  }
#endif
  (void)path;
  count_by_8(row.data(), counts);
}

}  // namespace encode
