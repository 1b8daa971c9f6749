// SPDX-License-Identifier: MIT
#include "tarvo/tarvo_run.h"

#include <memory>
#include <optional>

#include "convert/picture_load.h"
#include "encode/palette_texts.h"
#include "platform/read_answer.h"
#include "tarvo/context.h"
#include "tarvo/moving_dat_build.h"
#include "tarvo/texts.h"

namespace tarvo {
namespace {

void print_title_line(platform::console::Console& console) {
  console.print(title_text);
  console.print(" ");
  console.print(credit_text);
  console.print("\n");
}

// A typed answer, or the end of the run when no answer came.
std::optional<std::string> ask(platform::console::Console& console, std::string_view prompt,
                               std::optional<RunEnd>& end) {
  platform::console::LineRead answer = platform::console::read_answer(console, prompt);
  if (answer.status != platform::console::ReadStatus::ok) {
    end = ends.after_read(answer.status, "the answer to \"" + std::string(prompt) + "\"");
    return std::nullopt;
  }
  return std::move(answer.text);
}

// The five questions; nothing is written until all are answered.
std::optional<TarvoAnswers> ask_answers(platform::console::Console& console, std::optional<RunEnd>& end) {
  TarvoAnswers answers;
  std::optional<std::string> save_path = ask(console, save_prompt, end);
  if (!save_path) return std::nullopt;
  std::optional<std::string> load_path = ask(console, load_prompt, end);
  if (!load_path) return std::nullopt;
  answers.save_path = std::move(*save_path);
  answers.load_path = std::move(*load_path);

  console.print(target_line);
  console.print("\n");
  // Each name is opened right after the Load-Path, exactly as typed: Tab completes it there.
  console.set_completion_folder(answers.load_path);
  for (std::size_t i = 0; i < answers.gif_names.size(); ++i) {
    std::optional<std::string> name = ask(console, picture_prompts[i], end);
    if (!name) return std::nullopt;
    answers.gif_names[i] = std::move(*name);
  }
  return answers;
}

}  // namespace

RunEnd run_tarvo(TarvoContext& context) {
  platform::console::Console& console = context.console;
  screen::ScreenSurface& surface = context.surface;

  surface.clear_text();
  // The normal colour, as in pixbake, whatever the screen was left in.
  surface.set_text_colour(platform::console::light_grey);
  print_title_line(console);
  console.print("\n");

  std::optional<RunEnd> end;
  const std::optional<TarvoAnswers> answers = ask_answers(console, end);
  if (!answers) return std::move(*end);

  surface.set_graphics_mode();
  // One workspace serves all three decodes.
  const std::unique_ptr<decoder::DecoderWorkspace> workspace = convert::reserve_workspace();
  if (!workspace) {
    surface.set_text_mode();
    return ends.system_error("the decoder needs a larger workspace than this program reserves");
  }
  // The mode switch reset the colours; the GIF's own colours load over these.
  surface.load_palette(encode::build_palette_table(encode::palette_text(encode::sheet_palette_number)));

  const BuildResult built = build_moving_dat(context, *answers, *workspace);
  if (!built.written.ok()) {
    surface.set_text_mode();
    return ends.system_error(encode::describe_write_result(built.written));
  }

  console.bell();
  // MOVING.DAT is complete: the end of input, or Ctrl+C, counts as the key.
  (void)console.wait_key();
  surface.set_text_mode();
  print_title_line(console);
  for (const PictureFailure& failure : built.failures) {
    console.print(describe_picture_failure(failure));
    console.print("\n");
  }
  for (const std::string& warning : built.warnings) {
    console.print(warning);
    console.print("\n");
  }
  return RunEnd::normal();
}

}  // namespace tarvo
