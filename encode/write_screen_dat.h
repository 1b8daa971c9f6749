// SPDX-License-Identifier: MIT
#pragma once
// The full-screen target files (TITLE.DAT, MENU.DAT, BACK.DAT, ...): the whole
// 320 x 200 screen as 200 planar rows, 32,000 bytes.
#include <string_view>

#include "encode/write_result.h"
#include "host/break_signal.h"
#include "platform/dos_files.h"
#include "screen/screen_surface.h"

namespace encode {

// Encodes the screen, marking every group of eight pixels in `mark_colour`
// (taken to the nearest integer) as it goes, and puts the bytes in place of
// the file at `output_path`. The old file is replaced only by a complete,
// flushed new one; on failure it stays as it was and no temporary file is left.
// With `breaks`, a break that came before the file is put in place keeps the
// old file (the result is `broken`).
WriteResult write_screen_dat(screen::ScreenSurface& surface, platform::dos::DosFiles& dos, std::string_view output_path,
                             float mark_colour, const host::BreakSignal* breaks = nullptr);

}  // namespace encode
