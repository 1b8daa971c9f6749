// SPDX-License-Identifier: MIT
#include "pixbake/pixbake_run.h"

#include "pixbake/command_tail.h"
#include "pixbake/context.h"
#include "pixbake/dialogue.h"
#include "pixbake/exit_screen.h"
#include "pixbake/help_step.h"

namespace pixbake {
namespace {

// The exit screen, then the end with `status`: 1 when the chosen target was not written.
RunEnd exit_screen(PixbakeContext& context, int status = 0) {
  if (context.breaks.arrived()) return ends.broken();
  if (const int shown = show_exit_screen(context); shown != 0) return {shown, {}};
  return {status, {}};
}

RunEnd dialogue_course(PixbakeContext& context) {
  DialogueResult dialogue = run_dialogue(context);
  switch (dialogue.next) {
    case DialogueResult::Next::stop:
      return std::move(dialogue.end);
    case DialogueResult::Next::exit_screen:
      return exit_screen(context);
    case DialogueResult::Next::convert:
      break;
  }
  if (context.breaks.arrived()) return ends.broken();
  ConversionResult conversion = convert_picture(context, dialogue.answers);
  if (conversion.end) return std::move(*conversion.end);
  // The file is saved: its report is due even when a break came meanwhile.
  if (conversion.written) return {show_exit_screen(context), {}};
  return exit_screen(context, conversion.exit_status);
}

}  // namespace

RunEnd run_pixbake(PixbakeContext& context, std::string_view tail) {
  if (context.breaks.arrived()) return ends.broken();
  switch (choose_course(normalise_tail(tail))) {
    case Course::credits:
      return exit_screen(context);
    case Course::help:
      return run_help_step(context);
    case Course::dialogue:
      break;
  }
  return dialogue_course(context);
}

}  // namespace pixbake
