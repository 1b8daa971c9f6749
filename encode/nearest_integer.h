// SPDX-License-Identifier: MIT
#pragma once
// The programs hold their numbers in single precision; turning one into an
// integer takes the nearest integer, a value halfway between two going to the
// even one (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
#include <cstdint>

namespace encode {

// As a signed 32-bit value. Beyond that range the integer wraps modulo 2^32,
// so its low bits stay exact; NaN and infinities give 0.
inline int32_t nearest_int32(float n);

// Fractions and values beyond the int32 range.
int32_t nearest_int32_slow(float n);

inline int32_t nearest_int32(float n) {
  // Colour numbers are whole already: the common case costs a comparison.
  if (n > -2147483648.0f && n < 2147483648.0f) {
    const auto whole = static_cast<int32_t>(n);
    if (static_cast<float>(whole) == n) return whole;
  }
  return nearest_int32_slow(n);
}

}  // namespace encode
