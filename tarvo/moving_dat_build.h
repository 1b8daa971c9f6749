// SPDX-License-Identifier: MIT
#pragma once
// MOVING.DAT from three pictures: each is decoded onto the screen and appended
// as one 32,000-byte block of a convert::MovingDatBuilder: the old MOVING.DAT
// stays as it was until the third block is in and the new file is complete.
#include <array>
#include <string>
#include <vector>

#include "decoder/decoder_workspace.h"
#include "encode/write_result.h"
#include "tarvo/context.h"
#include "tarvo/failure_report.h"

namespace tarvo {

// The five answers of the dialogue, used exactly as typed (an empty prefix
// names the current folder).
struct TarvoAnswers {
  std::string save_path;                 // prefix of MOVING.DAT
  std::string load_path;                 // prefix of each picture name
  std::array<std::string, 3> gif_names;  // in prompt order
};

struct [[nodiscard]] BuildResult {
  encode::WriteResult written;           // on failure `file` names MOVING.DAT, not the temporary file
  std::vector<PictureFailure> failures;  // the pictures that were not loaded, in order
  std::vector<std::string> warnings;     // what the loaded pictures hold that the game shows otherwise
};

// The screen must be in graphics mode and all colour 0; it is all colour 0 again afterwards.
BuildResult build_moving_dat(TarvoContext& context, const TarvoAnswers& answers, decoder::DecoderWorkspace& workspace);

}  // namespace tarvo
