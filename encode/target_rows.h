// SPDX-License-Identifier: MIT
#pragma once
// The screen rows each target's writer reads, so that a picture that failed
// to decode only after all of them were drawn can still be written.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "encode/targets.h"

namespace encode {

struct ScreenRows {
  int16_t first;  // inclusive
  int16_t last;   // inclusive
};

// Full-screen targets and each of MOVING.DAT's three pictures: rows 0..199.
// FIXED.DAT: its two bands, rows 0..15 and 17..32.
std::span<const ScreenRows> target_rows(TargetLayout layout);

// FIXED.DAT's 640 x 16 strip decoded as one picture into a window of its
// own: all its 16 rows.
std::span<const ScreenRows> strip_picture_rows();

// The decoder's query of the last decode (gif_rows_complete), passed in so
// that encode does not depend on the decoder.
using RowsComplete = bool (*)(int16_t first_row, int16_t last_row);

// True when the last decode drew every one of `rows`.
bool rows_drawn(std::span<const ScreenRows> rows, RowsComplete rows_complete);

// The line the tools give such a picture: "Warning: 'CARD.GIF' ends early
// (unexpected end of file); every row of the picture was read."
std::string ends_early_warning(std::string_view path, std::string_view reason);

}  // namespace encode
