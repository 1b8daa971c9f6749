#include "pixbake/conversion.h"

#include <memory>

#include "decoder/gif_decoder.h"
#include "encode/load_target_palette.h"
#include "encode/picture_check.h"
#include "encode/target_rows.h"
#include "encode/write_screen_dat.h"
#include "encode/write_strip_dat.h"
#include "pixbake/context.h"
#include "pixbake/decode_picture.h"
#include "pixbake/target_classification.h"
#include "pixbake/upper_case.h"
#include "host/printable_name.h"
#include "host/zero_fill.h"

namespace pixbake {
namespace {

constexpr float full_screen_mark_colour = 2;

ConversionResult check_break(const PixbakeContext& context) {
  return context.breaks.arrived() ? ConversionResult::stop(ends.broken()) : ConversionResult::exit_screen();
}

}  // namespace

ConversionResult convert_picture(PixbakeContext& context, const DialogueAnswers& answers) {
  if (ConversionResult r = check_break(context); r.end) return r;
  const std::string target_name = upper_case(answers.target_name);
  const DecodeGeometry geometry = geometry_for(target_name);

  if (ConversionResult r = check_break(context); r.end) return r;
  if (decoder::gif_workspace_paragraphs() * std::size_t{16} > sizeof(decoder::DecoderWorkspace)) {
    return ConversionResult::stop(ends.system_error("the decoder asks for more workspace than there is"));
  }
  // Reserved clear, with a cheap fill; the decode clears its part again.
  const auto workspace = std::make_unique_for_overwrite<decoder::DecoderWorkspace>();
  host::zero_fill(workspace.get(), sizeof(decoder::DecoderWorkspace));

  if (ConversionResult r = check_break(context); r.end) return r;
  const std::optional<TargetClass> target = classify_target(target_name);
  if (!target) {
    context.console.bell();
    context.exit_messages.put("Invalid .dat File.");
    return ConversionResult::not_written();
  }

  if (ConversionResult r = check_break(context); r.end) return r;
  encode::load_target_palette(context.surface, target->palette_number);

  if (ConversionResult r = check_break(context); r.end) return r;
  const int16_t decoded = decode_picture(context.machine, *workspace, geometry, answers.load_path, answers.gif_name);
  context.surface.present();

  if (ConversionResult r = check_break(context); r.end) return r;
  if (target->layout == Layout::moving) {
    context.exit_messages.put("Use my program Tarvo to edit moving.dat");
    return ConversionResult::exit_screen();
  }
  if (decoded != 0) {
    const std::string path = host::printable_name(picture_path(answers.load_path, answers.gif_name));
    const std::string reason = decoder::gif_describe_error(decoder::gif_last_error());
    if (!encode::rows_drawn(encode::target_rows(encode::find_target(target_name)->layout), decoder::gif_rows_complete)) {
      // What is on the screen is no picture: the existing target file is kept.
      context.console.bell();
      context.exit_messages.put("Can't load picture: '" + path + "' (" + reason + ")");
      return ConversionResult::not_written();
    }
    // The picture failed only after every row the target reads was drawn
    // (cut off after its last row, or without its end code): it is written.
    context.exit_messages.warn(encode::ends_early_warning(path, reason));
  }

  // Read before the writer paints its marks over the picture.
  const encode::PictureCheck check =
      encode::check_picture(context.surface, encode::dac_colours(context.machine.vga),
                            {workspace->control.screen_width, workspace->control.screen_height},
                            *encode::find_target(target_name));
  for (std::string& warning : encode::picture_warnings(check, host::printable_name(answers.gif_name))) {
    context.exit_messages.warn(std::move(warning));
  }

  // A break during the write keeps the old file as long as the new one is not
  // in place; once it is, the save is reported.
  const std::string output_path = answers.save_path + target_name;
  if (target->layout == Layout::strip) {
    const encode::WriteResult written =
        encode::write_strip_dat(context.surface, context.machine.dos, output_path, &context.breaks);
    context.surface.present();
    if (written.broken) return ConversionResult::stop(ends.broken());
    if (!written.ok()) return ConversionResult::stop(ends.system_error(encode::describe_write_result(written)));
    return ConversionResult::saved();
  }

  const encode::WriteResult written = encode::write_screen_dat(context.surface, context.machine.dos, output_path,
                                                               full_screen_mark_colour, &context.breaks);
  context.surface.present();
  if (written.broken) return ConversionResult::stop(ends.broken());
  if (!written.ok()) return ConversionResult::stop(ends.system_error(encode::describe_write_result(written)));
  context.console.bell();
  context.exit_messages.put(target_name + " saved!");
  return ConversionResult::saved();
}

}  // namespace pixbake
