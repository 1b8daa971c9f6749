// SPDX-License-Identifier: MIT
#include "pixbake/conversion.h"

#include <memory>
#include <optional>

#include "convert/picture_load.h"
#include "convert/target_write.h"
#include "encode/load_target_palette.h"
#include "encode/picture_check.h"
#include "encode/target_rows.h"
#include "encode/targets.h"
#include "encode/write_result.h"
#include "host/printable_name.h"
#include "pixbake/context.h"
#include "platform/ascii.h"

namespace pixbake {
namespace {

// The result serves only as a break test: `end` is set when a break has arrived, and the empty
// result otherwise means "carry on", so callers look at `end` alone and drop the rest.
ConversionResult check_break(const PixbakeContext& context) {
  return context.breaks.arrived() ? ConversionResult::stop(ends.broken()) : ConversionResult::exit_screen();
}

}  // namespace

// The screen surface carries the picture between the steps: the load decodes onto it, then the
// check and the writer read it from there. Workspace and target are settled first, so a failure in
// either leaves before a palette or picture is loaded. Any result with `end` set skips the exit
// screen, and messages put so far are not shown.
ConversionResult convert_picture(PixbakeContext& context, const DialogueAnswers& answers) {
  if (ConversionResult r = check_break(context); r.end) return r;
  // The upper-case name serves three times: for the table lookup, as the file name behind the save
  // prefix, and in the "saved!" message.
  const std::string target_name = platform::ascii_upper(answers.target_name);

  if (ConversionResult r = check_break(context); r.end) return r;
  const std::unique_ptr<decoder::DecoderWorkspace> workspace = convert::reserve_workspace();
  if (!workspace) return ConversionResult::stop(ends.system_error("the decoder asks for more workspace than there is"));

  if (ConversionResult r = check_break(context); r.end) return r;
  const std::optional<encode::Target> target = encode::find_target(target_name);
  if (!target) {
    context.console.bell();
    context.exit_messages.put("Invalid .dat File.");
    return ConversionResult::not_written();
  }

  if (ConversionResult r = check_break(context); r.end) return r;
  encode::load_target_palette(context.surface, target->palette_number);

  if (ConversionResult r = check_break(context); r.end) return r;
  const bool moving = target->layout == encode::TargetLayout::moving;
  // Plain joining, no separator added: "PICS\" and "A.GIF" give "PICS\A.GIF", while "PICS" and
  // "A.GIF" give "PICSA.GIF".
  const std::string picture_path = answers.load_path + answers.gif_name;
  const convert::GifLoad loaded =
      convert::load_gif(context.machine, *workspace, picture_path, *target,
                        moving ? convert::ScreenLimits::limits_640x480 : convert::ScreenLimits::screen_320x200);
  context.surface.present();

  if (ConversionResult r = check_break(context); r.end) return r;
  // This comes ahead of the test for a failed load, so a moving target ends here with status 0 and
  // no file written, however the decode went.
  if (moving) {
    context.exit_messages.put("Use my program Tarvo to edit moving.dat");
    return ConversionResult::exit_screen();
  }
  // A failed load has two outcomes: with nothing usable the run goes to the exit screen with
  // status 1, while a picture that merely ended early is still written and only adds a warning.
  if (loaded.failed) {
    const std::string path = host::printable_name(picture_path);
    if (!loaded.usable()) {
      // What is on the screen is no picture: the existing target file is kept.
      context.console.bell();
      context.exit_messages.put("Can't load picture: '" + path + "' (" + loaded.reason() + ")");
      return ConversionResult::not_written();
    }
    context.exit_messages.warn(encode::ends_early_warning(path, loaded.reason()));
  }

  // Read before the writer paints its marks over the picture.
  const encode::PictureCheck check = convert::check_loaded_picture(context.surface, loaded.facts, *target);
  // Warnings are only collected for the exit screen; none of them stops the write.
  for (std::string& warning : encode::picture_warnings(check, host::printable_name(answers.gif_name))) {
    context.exit_messages.warn(std::move(warning));
  }

  // A break during the write keeps the old file as long as the new one is not
  // in place; once it is, the save is reported.
  const encode::WriteResult written = convert::write_target(context.surface, context.machine.dos, *target,
                                                            answers.save_path + target_name, &context.breaks);
  context.surface.present();
  // Tested ahead of ok(), so an interrupted write ends the run as a break and not with a system
  // error text.
  if (written.broken) return ConversionResult::stop(ends.broken());
  if (!written.ok()) return ConversionResult::stop(ends.system_error(encode::describe_write_result(written)));
  // FIXED.DAT is saved without a message.
  if (target->layout == encode::TargetLayout::strip) return ConversionResult::saved();
  context.console.bell();
  context.exit_messages.put(target_name + " saved!");
  return ConversionResult::saved();
}

}  // namespace pixbake
