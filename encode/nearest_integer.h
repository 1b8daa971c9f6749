#pragma once
// The programs hold their numbers in single precision; turning one into an
// integer takes the nearest integer, a value halfway between two going to the
// even one (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
#include <cstdint>

namespace encode {

// As a signed 32-bit value. Beyond that range the integer wraps modulo 2^32,
// so its low bits stay exact; NaN and infinities give 0.
int32_t nearest_int32(float n);

}  // namespace encode
