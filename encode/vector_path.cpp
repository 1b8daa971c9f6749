#include "encode/vector_path.h"

#include <atomic>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace encode {
namespace {

bool processor_has_avx2() {
#if defined(__x86_64__) && defined(__GNUC__)
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  if (__get_cpuid_max(0, nullptr) < 7 || !__get_cpuid(1, &a, &b, &c, &d)) return false;
  if (!(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
  // The system must save the vector registers (XCR0 bits 1 and 2).
  unsigned xcr0_low = 0;
  unsigned xcr0_high = 0;
  asm("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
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
  if (state < 0) {
    state = processor_has_avx2() ? 1 : 0;
    avx2_state.store(state, std::memory_order_relaxed);
  }
  return state == 1;
}

}  // namespace

bool vector_path_available(VectorPath path) {
  switch (path) {
    case VectorPath::avx2: return has_avx2();
    case VectorPath::sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case VectorPath::words: return true;
  }
  return false;
}

VectorPath widest_vector_path() {
  if (has_avx2()) return VectorPath::avx2;
  return vector_path_available(VectorPath::sse2) ? VectorPath::sse2 : VectorPath::words;
}

}  // namespace encode
