#pragma once
// The screen rows each target's writer reads, so that a picture that failed
// to decode only after all of them were drawn can still be written.
#include <cstdint>
#include <span>

#include "pixbake/target_classification.h"

namespace pixbake {

struct ScreenRows {
  int16_t first;  // inclusive
  int16_t last;   // inclusive
};

// Full-screen targets: rows 0..199. FIXED.DAT: its two bands, rows 0..15 and
// 17..32. MOVING.DAT: none (nothing is written).
std::span<const ScreenRows> target_rows(Layout layout);

// True when the last decode drew every row the layout's writer reads.
bool target_rows_drawn(Layout layout);

}  // namespace pixbake
