// SPDX-License-Identifier: MIT
#pragma once
// One block of MOVING.DAT appended to the file by name, as tarvo once wrote
// each picture: open for appending, write, close. The programs now write all
// three blocks through one handle (write_moving_strip on a ReplacingFile); the
// tests keep this route to compare blocks and to see appends fail cleanly.
#include <string_view>

#include "encode/write_result.h"
#include "platform/dos_files.h"
#include "screen/screen_surface.h"

namespace encode::reference {

// Appends the encoded screen to `output_path` (created when missing) and
// closes the file again, so the next call appends after this block. Every
// pixel is set to colour 0 once read: the screen is blank afterwards.
// `channel_number` names the file for the call's duration and changes no byte.
// On failure the blocks of earlier calls stay in the file.
WriteResult write_moving_strip(screen::ScreenSurface& surface, platform::dos::DosFiles& dos,
                               std::string_view output_path, int channel_number);

}  // namespace encode::reference
