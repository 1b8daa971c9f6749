// SPDX-License-Identifier: MIT
// Which vector paths the machine has, and how QUARZINE_VECTOR_PATH picks one.
#include "encode/vector_path.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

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

TEST(VectorPath, ASettingNamesAPathExactlyAndAnythingElseIsTheWidest) {
  const VectorPath widest = encode::widest_vector_path();
  for (const VectorPath path : all_paths) {
    // A path the machine lacks falls back too.
    const VectorPath expected = encode::vector_path_available(path) ? path : widest;
    EXPECT_EQ(encode::vector_path_for_setting(encode::vector_path_name(path)), expected)
        << encode::vector_path_name(path);
  }
  for (const char* setting : {"", "AVX2", "Words", "sse", "sse2 ", " words", "avx512", "words\n", "0"}) {
    EXPECT_EQ(encode::vector_path_for_setting(setting), widest) << '"' << setting << '"';
  }
  EXPECT_EQ(encode::vector_path_for_setting(nullptr), widest);
}

// chosen_vector_path in a child process that sets the variable first, then
// changes it: the first answer stays. The status carries the path's number.
int chosen_in_child(const char* setting) {
  const pid_t child = fork();
  if (child == 0) {
    if (setting == nullptr) {
      unsetenv("QUARZINE_VECTOR_PATH");
    } else {
      setenv("QUARZINE_VECTOR_PATH", setting, 1);
    }
    const VectorPath first = encode::chosen_vector_path();
    setenv("QUARZINE_VECTOR_PATH", first == VectorPath::words ? "sse2" : "words", 1);
    _exit(encode::chosen_vector_path() == first ? static_cast<int>(first) : 100);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// No other test of this program asks chosen_vector_path, so each child asks
// it for the first time.
TEST(VectorPath, TheEnvironmentChoosesThePathOnceAtTheFirstCall) {
  for (const VectorPath path : encode::available_vector_paths()) {
    EXPECT_EQ(chosen_in_child(encode::vector_path_name(path)), static_cast<int>(path))
        << encode::vector_path_name(path);
  }
  const int widest = static_cast<int>(encode::widest_vector_path());
  EXPECT_EQ(chosen_in_child(nullptr), widest);
  EXPECT_EQ(chosen_in_child("mmx"), widest);
  EXPECT_EQ(chosen_in_child(""), widest);
}

}  // namespace
