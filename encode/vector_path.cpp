// SPDX-License-Identifier: MIT
#include "encode/vector_path.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if QUARZINE_VECTOR_AVX2
#include <cpuid.h>
#endif

namespace encode {
namespace {

// Decides which packing path this machine takes: what the build contains, narrowed by what the
// processor and system support, then by an environment setting. The order of this array makes
// every search prefer the widest path. Both answers are cached in atomics.
constexpr VectorPath widest_first[] = {VectorPath::avx2, VectorPath::sse2, VectorPath::words};

bool processor_has_avx2() {
#if QUARZINE_VECTOR_AVX2
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  // Leaf 7, which reports AVX2, may be read only if the processor has it.
  if (__get_cpuid_max(0, nullptr) < 7 || !__get_cpuid(1, &a, &b, &c, &d)) return false;
  // Must come before xgetbv, an invalid instruction unless the system has enabled OSXSAVE.
  if (!(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
  // The system must save the vector registers (XCR0 bits 1 and 2).
  unsigned xcr0_low = 0;
  unsigned xcr0_high = 0;
  asm("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  // Both bits are needed: 6 is SSE state (2) plus AVX state (4).
  if ((xcr0_low & 6u) != 6u) return false;
  __cpuid_count(7, 0, a, b, c, d);
  return (b & bit_AVX2) != 0;
#else
  return false;
#endif
}

// -1 until asked; kept without a guarded static, which would cost every start.
std::atomic<int> avx2_state{-1};

bool has_avx2() {
  int state = avx2_state.load(std::memory_order_relaxed);
  // Threads may race here and repeat the query, but they store the same value; relaxed order is
  // enough because no other data depends on it.
  if (state < 0) {
    state = processor_has_avx2() ? 1 : 0;
    avx2_state.store(state, std::memory_order_relaxed);
  }
  return state == 1;
}

// The chosen path as its number, -1 until asked; as avx2_state, two threads
// asking at once both find the same answer.
std::atomic<int> chosen_state{-1};

}  // namespace

bool vector_path_available(VectorPath path) {
  // A path left out of the build is refused before the processor is asked.
  if (!vector_path_built(path)) return false;
  return path != VectorPath::avx2 || has_avx2();
}

std::vector<VectorPath> available_vector_paths() {
  std::vector<VectorPath> paths;
  for (const VectorPath path : widest_first) {
    if (vector_path_available(path)) paths.push_back(path);
  }
  return paths;
}

VectorPath widest_vector_path() {
  for (const VectorPath path : widest_first) {
    if (vector_path_available(path)) return path;
  }
  return VectorPath::words;
}

const char* vector_path_name(VectorPath path) {
  switch (path) {
    case VectorPath::avx2:
      return "avx2";
    case VectorPath::sse2:
      return "sse2";
    case VectorPath::words:
      return "words";
  }
  return "words";
}

VectorPath vector_path_for_setting(const char* setting) {
  if (setting != nullptr) {
    for (const VectorPath path : widest_first) {
      // The match is exact and case-sensitive. An unknown name, or a path this machine lacks,
      // falls through to the widest one.
      if (std::strcmp(setting, vector_path_name(path)) == 0 && vector_path_available(path)) return path;
    }
  }
  return widest_vector_path();
}

VectorPath chosen_vector_path() {
  int state = chosen_state.load(std::memory_order_relaxed);
  if (state < 0) {
    // The environment is read on first use, so changing the variable after that has no effect.
    state = static_cast<int>(vector_path_for_setting(std::getenv("QUARZINE_VECTOR_PATH")));
    chosen_state.store(state, std::memory_order_relaxed);
  }
  return static_cast<VectorPath>(state);
}

}  // namespace encode
