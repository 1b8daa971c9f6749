// SPDX-License-Identifier: MIT
#include "tarvo/moving_dat_build.h"

#include "convert/moving_dat_builder.h"
#include "encode/picture_check.h"
#include "host/printable_name.h"
#include "tarvo/picture_decode.h"
#include "tarvo/texts.h"

namespace tarvo {

// Builds the output file one block per picture: decode to the screen, gather failures or warnings,
// then append what the screen holds. A picture that does not load is noted and its block is still
// added, while a failed open, append or commit ends the build at once through result.written.
// commit comes last, after every block is in.
BuildResult build_moving_dat(TarvoContext& context, const TarvoAnswers& answers, decoder::DecoderWorkspace& workspace) {
  BuildResult result;
  const std::string output_path = answers.save_path + std::string(target_name);
  // Moves out result with the failures and warnings gathered so far, so it must be called only in
  // a return.
  const auto failed = [&](encode::WriteResult written) {
    result.written = std::move(written);
    return std::move(result);
  };

  convert::MovingDatBuilder file(context.machine.dos, output_path);
  if (encode::WriteResult opened = file.open(); !opened.ok()) return failed(std::move(opened));

  for (std::size_t i = 0; i < answers.gif_names.size(); ++i) {
    const std::string picture_path = answers.load_path + answers.gif_names[i];
    const PictureOutcome outcome = decode_picture(context.machine, context.surface, workspace, picture_path);
    context.surface.present();
    if (!outcome.loaded()) {
      result.failures.push_back(
          {static_cast<int>(i + 1), picture_path, outcome.error, outcome.drew, outcome.every_row_read});
    } else {
      // Read before the encoder blanks the screen behind it.
      const encode::PictureCheck check =
          convert::check_loaded_picture(context.surface, outcome.facts, *encode::find_target(target_name));
      for (std::string& warning : encode::picture_warnings(check, host::printable_name(answers.gif_names[i]))) {
        result.warnings.push_back(std::move(warning));
      }
    }
    // Runs after a failed decode too, so the later pictures' blocks keep their places in the file.
    encode::WriteResult appended = file.add_block(context.surface);
    context.surface.present();
    if (!appended.ok()) return failed(std::move(appended));
  }

  if (encode::WriteResult committed = file.commit(); !committed.ok()) return failed(std::move(committed));
  return result;
}

}  // namespace tarvo
