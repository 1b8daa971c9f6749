// SPDX-License-Identifier: MIT
#pragma once
// One picture block of MOVING.DAT: the 320 x 200 screen as 200 planar rows,
// 32,000 bytes, appended to the file; MOVING.DAT is three of them.
#include <string_view>

#include "encode/write_result.h"
#include "host/replacing_file.h"
#include "platform/dos_files.h"
#include "screen/screen_surface.h"

namespace encode {

// What a block's pixels are set to once read: the screen is blank afterwards.
inline constexpr int moving_mark_colour = 0;

// Appends the encoded screen to a new MOVING.DAT that is still being written,
// through the one handle `file` holds from its creation to its commit. Every
// pixel is set to colour 0 once read: the screen is blank afterwards.
WriteResult write_moving_strip(screen::ScreenSurface& surface, host::ReplacingFile& file);

}  // namespace encode
