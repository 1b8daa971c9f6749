// SPDX-License-Identifier: MIT
#pragma once
// One of the game's files written from the graphics screen, with the writer
// its layout takes: 200 planar rows for a full-screen file, FIXED.DAT's two
// bands for the strip. MOVING.DAT is three pictures: MovingDatBuilder.
#include <string_view>

#include "encode/targets.h"
#include "encode/write_result.h"
#include "host/break_signal.h"
#include "platform/dos_files.h"
#include "screen/screen_surface.h"

namespace convert {

// The colour the full-screen writer marks what it has read in; the marks
// never reach the file.
inline constexpr float full_screen_mark_colour = 2;

// Writes `target` at the DOS path `output_path`, replacing the old file only
// with a complete new one. With `breaks`, a break before the new file is in
// place keeps the old one (the result is `broken`). MOVING.DAT is not
// written here: the result is a general failure.
encode::WriteResult write_target(screen::ScreenSurface& surface, platform::dos::DosFiles& dos,
                                 const encode::Target& target, std::string_view output_path,
                                 const host::BreakSignal* breaks = nullptr);

}  // namespace convert
