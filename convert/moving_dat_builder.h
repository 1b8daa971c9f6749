// SPDX-License-Identifier: MIT
#pragma once
// MOVING.DAT from three pictures, one 32,000-byte block each. The blocks go
// through one handle into a new file (host::ReplacingFile), which takes
// MOVING.DAT's place only at the commit, once the third block is written and
// flushed; until then, and after any failure, the old MOVING.DAT stays as it
// was and no temporary file is left behind.
#include <string>

#include "encode/write_result.h"
#include "host/replacing_file.h"
#include "platform/dos_files.h"
#include "screen/screen_surface.h"

namespace convert {

class MovingDatBuilder {
 public:
  // `output_path`: the DOS path of MOVING.DAT, also the name failures give.
  MovingDatBuilder(platform::dos::DosFiles& dos, std::string output_path);

  // Creates the new file, so a missing or read-only folder shows before any picture is decoded.
  encode::WriteResult open();
  // Appends the screen as the next block; every pixel is colour 0 afterwards.
  encode::WriteResult add_block(screen::ScreenSurface& surface);
  // Puts the new file in place of MOVING.DAT.
  encode::WriteResult commit();

 private:
  encode::WriteResult result_of(const platform::dos::DosResult& result) const;

  std::string output_path_;
  host::ReplacingFile file_;
};

}  // namespace convert
