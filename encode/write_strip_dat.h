// SPDX-License-Identifier: MIT
#pragma once
// FIXED.DAT: 16 planar rows of 640 pixels, 5,120 bytes. The screen holds the
// strip in two bands: its left half in screen rows 0..15, its right half in
// rows 17..32. Row 16 and everything below row 32 are not part of it.
#include <cstddef>
#include <string_view>

#include "encode/write_result.h"
#include "host/break_signal.h"
#include "platform/dos_files.h"
#include "screen/screen_surface.h"

namespace encode {

inline constexpr std::size_t strip_row_bytes = 320;                   // 4 planes of 80 bytes
inline constexpr std::size_t strip_dat_bytes = strip_row_bytes * 16;  // 5,120
inline constexpr int strip_second_band = 17;                          // first screen row of the right half
inline constexpr int strip_mark_colour = 2;

// Reads screen row 0, row 17, row 1, row 18, ... row 15, row 32, drawing a line
// in colour 2 over each group of eight pixels once it is read, and puts the
// bytes in place of the file at `output_path`: replaced only by a complete,
// flushed new file; on failure the old one stays and no temporary file is left.
// With `breaks`, a break that came before the file is put in place keeps the
// old file (the result is `broken`).
WriteResult write_strip_dat(screen::ScreenSurface& surface, platform::dos::DosFiles& dos, std::string_view output_path,
                            const host::BreakSignal* breaks = nullptr);

}  // namespace encode
