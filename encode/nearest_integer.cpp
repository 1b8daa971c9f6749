// SPDX-License-Identifier: MIT
#include "encode/nearest_integer.h"

#include <cmath>

namespace encode {

int32_t nearest_int32_slow(float n) {
  if (n > -2147483648.0f && n < 2147483648.0f) {
    // The default rounding mode (never changed here) rounds halves to even.
    return static_cast<int32_t>(std::lrint(n));
  }
  if (!std::isfinite(n)) return 0;
  // Every float is exact in double, so the halfway test below is exact too.
  const double value = n;
  double nearest = std::floor(value);
  const double fraction = value - nearest;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(nearest, 2.0) != 0.0)) nearest += 1.0;
  // fmod keeps the low 32 bits of an integer beyond the range, and brings it within int64.
  const double wrapped = std::fmod(nearest, 4294967296.0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped)));
}

}  // namespace encode
