#pragma once
// The ways the pixel loops of the writers and the picture check can go on
// this machine: 32 bytes a step with AVX2, 16 with SSE2, or plain words.
// Every way gives the same results; the programs take the widest one there
// is, and the tests run each one there is.
namespace encode {

enum class VectorPath { avx2, sse2, words };

bool vector_path_available(VectorPath path);
// AVX2 when the processor and the system have it (asked once, at the first
// call, so a run that never packs or checks a picture pays nothing), else SSE2
// where the build has it, else words.
VectorPath widest_vector_path();

}  // namespace encode
