// SPDX-License-Identifier: MIT
#pragma once
// Clearing a large block (the video window at a mode set, the decoder's
// workspace) with a plain loop of 64-byte stores. The C library clears such
// blocks with a string instruction that profilers count once per byte, which
// would hide the work that matters in every instruction count of a run; the
// loop costs a few instructions per 64 bytes and about the same time.
#include <cstddef>
#include <cstring>

namespace host {

inline void zero_fill(void* block, std::size_t size) {
  auto* at = static_cast<unsigned char*>(block);
  for (; size >= 64; size -= 64, at += 64) {
    std::memset(at, 0, 64);  // a fixed size: the compiler writes the stores itself
#if defined(__GNUC__)
    // Keeps the compiler from turning the loop back into one memset call.
    asm("" : "+r"(at));
#endif
  }
  std::memset(at, 0, size);
}

}  // namespace host
