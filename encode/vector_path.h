// SPDX-License-Identifier: MIT
#pragma once
// The ways the pixel loops of the writers and the picture check can go on
// this machine: 32 bytes a step with AVX2, 16 with SSE2, or plain words.
// Every way gives the same results; the programs take the widest one there
// is (unless QUARZINE_VECTOR_PATH names another, see chosen_vector_path), and
// the tests run each one there is.
//
// This header is the one place that says which paths a build can have. A
// file with vector code includes its intrinsics and builds each loop only
// under the QUARZINE_VECTOR_* flags below, and every loop takes its path from
// a VectorPath value, so the word path is built and run on every machine.
#include <vector>

// 1 when the build has the path's loops, else 0. AVX2 loops are built on
// their own (with __attribute__((target("avx2")))) wherever GCC or Clang
// builds for x86-64, and taken only when the processor and the system have
// AVX2; SSE2 is part of every x86-64 build.
#if defined(__x86_64__) && defined(__GNUC__)
#define QUARZINE_VECTOR_AVX2 1
#else
#define QUARZINE_VECTOR_AVX2 0
#endif
#if defined(__SSE2__)
#define QUARZINE_VECTOR_SSE2 1
#else
#define QUARZINE_VECTOR_SSE2 0
#endif

namespace encode {

enum class VectorPath { avx2, sse2, words };

// Whether this build has the path's loops (AVX2 still needs the processor).
constexpr bool vector_path_built(VectorPath path) {
  switch (path) {
    case VectorPath::avx2:
      return QUARZINE_VECTOR_AVX2 == 1;
    case VectorPath::sse2:
      return QUARZINE_VECTOR_SSE2 == 1;
    case VectorPath::words:
      return true;
  }
  return false;
}

// Built, and for AVX2 also there on this processor and system (asked once, at
// the first call, so a run that never packs or checks a picture pays nothing).
bool vector_path_available(VectorPath path);

// Every available path, widest first; words is always the last.
std::vector<VectorPath> available_vector_paths();

// The first of available_vector_paths().
VectorPath widest_vector_path();

// The path the writers and the picture check take: the one the environment
// variable QUARZINE_VECTOR_PATH names ("words", "sse2" or "avx2", exactly so),
// for tests and for telling a fault of one path from the others; read once,
// at the first call. Unset, empty, an unknown word, or a path this machine
// does not have: the widest available path, silently, since every path gives
// the same results.
VectorPath chosen_vector_path();

// What chosen_vector_path gives for a setting of QUARZINE_VECTOR_PATH
// (nullptr: not set).
VectorPath vector_path_for_setting(const char* setting);

// "avx2", "sse2" or "words", as QUARZINE_VECTOR_PATH names them.
const char* vector_path_name(VectorPath path);

}  // namespace encode
