#include "tarvo/moving_dat_build.h"

#include "encode/picture_check.h"
#include "encode/write_moving_strip.h"
#include "host/printable_name.h"
#include "host/replacing_file.h"
#include "tarvo/picture_decode.h"
#include "tarvo/texts.h"

namespace tarvo {

BuildResult build_moving_dat(TarvoContext& context, const TarvoAnswers& answers, decoder::DecoderWorkspace& workspace) {
  BuildResult result;
  const std::string output_path = answers.save_path + std::string(target_name);
  const auto failed = [&](uint16_t error) {
    result.written = encode::write_failure(output_path, error);
    return std::move(result);
  };

  // The new file starts empty, so a missing or read-only folder shows before any decode.
  host::ReplacingFile file(context.machine.dos, output_path);
  if (const platform::dos::DosResult opened = file.open(); !opened.ok()) return failed(opened.value);

  for (std::size_t i = 0; i < answers.gif_names.size(); ++i) {
    const std::string picture_path = answers.load_path + answers.gif_names[i];
    const PictureOutcome outcome = decode_picture(context.machine, context.surface, workspace, picture_path);
    context.surface.present();
    if (!outcome.loaded()) {
      result.failures.push_back({static_cast<int>(i + 1), picture_path, outcome.error, outcome.drew,
                                 outcome.every_row_read});
    } else {
      // Read before the encoder blanks the screen behind it.
      const encode::PictureCheck check = encode::check_picture(
          context.surface, encode::dac_colours(context.machine.vga),
          {workspace.control.screen_width, workspace.control.screen_height}, *encode::find_target(target_name));
      for (std::string& warning :
           encode::picture_warnings(check, host::printable_name(answers.gif_names[i]))) {
        result.warnings.push_back(std::move(warning));
      }
    }
    // Every block goes through the one handle the new file was created with.
    const encode::WriteResult appended = encode::write_moving_strip(context.surface, file);
    context.surface.present();
    if (!appended.ok()) return failed(appended.error);
  }

  if (const platform::dos::DosResult committed = file.commit(); !committed.ok()) return failed(committed.value);
  return result;
}

}  // namespace tarvo
