#pragma once
// One picture block of MOVING.DAT: the 320 x 200 screen as 200 planar rows,
// 32,000 bytes, appended to the file. tarvo calls it once per picture.
#include <string_view>

#include "encode/write_result.h"
#include "platform/dos_files.h"
#include "host/replacing_file.h"
#include "screen/screen_surface.h"

namespace encode {

// Appends the encoded screen to `output_path` (created when missing) and
// closes the file again, so the next call appends after this block. Every
// pixel is set to colour 0 once read: the screen is blank afterwards.
// `channel_number` names the file for the call's duration and changes no byte.
// On failure the blocks of earlier calls stay in the file.
WriteResult write_moving_strip(screen::ScreenSurface& surface, platform::dos::DosFiles& dos, std::string_view output_path,
                               int channel_number);

// The same block appended to a new MOVING.DAT that is still being written:
// through the one handle `file` holds from its creation to its commit.
WriteResult write_moving_strip(screen::ScreenSurface& surface, host::ReplacingFile& file);

}  // namespace encode
