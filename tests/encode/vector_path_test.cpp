// Which vector paths the machine has.
#include "encode/vector_path.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using encode::VectorPath;

constexpr VectorPath all_paths[] = {VectorPath::avx2, VectorPath::sse2, VectorPath::words};

TEST(VectorPath, TheAvailablePathsAreThoseThereWidestFirstEndingWithWords) {
  const std::vector<VectorPath> available = encode::available_vector_paths();
  ASSERT_FALSE(available.empty());
  EXPECT_EQ(available.front(), encode::widest_vector_path());
  EXPECT_EQ(available.back(), VectorPath::words);
  // Widest first is the order of the enumeration.
  EXPECT_TRUE(std::is_sorted(available.begin(), available.end()));
  for (const VectorPath path : all_paths) {
    const bool listed = std::find(available.begin(), available.end(), path) != available.end();
    EXPECT_EQ(listed, encode::vector_path_available(path)) << encode::vector_path_name(path);
    if (listed) {
      EXPECT_TRUE(encode::vector_path_built(path)) << encode::vector_path_name(path);
    }
  }
#if defined(__x86_64__)
  // Every x86-64 processor has SSE2, so its path is never left out there.
  EXPECT_TRUE(encode::vector_path_available(VectorPath::sse2));
  EXPECT_TRUE(encode::vector_path_built(VectorPath::avx2));
#endif
}

}  // namespace
