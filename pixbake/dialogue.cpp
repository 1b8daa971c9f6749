// SPDX-License-Identifier: MIT
#include "pixbake/dialogue.h"

#include "pixbake/context.h"
#include "pixbake/directory_listing.h"
#include "pixbake/target_menu.h"
#include "pixbake/texts.h"
#include "platform/read_answer.h"

namespace pixbake {
namespace {

// The answers are left empty here, since a stopped run has no use for them.
DialogueResult stop(RunEnd end) { return {DialogueResult::Next::stop, {}, std::move(end)}; }

// A typed answer, or the end of the run when no answer came.
std::optional<std::string> ask(PixbakeContext& context, std::string_view prompt, std::string_view awaited,
                               DialogueResult& result) {
  // An empty line is still an answer and comes back as an empty string; nullopt means only that
  // the read failed. In that case `result` already holds the finished stop, and the caller just
  // returns it.
  const platform::console::LineRead answer = platform::console::read_answer(context.console, prompt);
  if (answer.status != platform::console::ReadStatus::ok) {
    result = stop(ends.after_read(answer.status, awaited));
    return std::nullopt;
  }
  return answer.text;
}

void show_title(platform::console::Console& console) {
  console.clear_screen();
  console.set_colour(platform::console::yellow);
  console.print(title_text);
  console.set_colour(platform::console::light_grey);
  console.print(credit_text);
  console.print("\n");
  console.print(contact_line);
  console.print("\n\n");
  console.print(hint_line);
  console.print("\n\n");
}

}  // namespace

// Each step is preceded by a look at the breaks, and the first stop, failed read or ESC returns at
// once. A break noticed only after the last answer is left to the caller, which checks again
// before converting.
DialogueResult run_dialogue(PixbakeContext& context) {
  platform::console::Console& console = context.console;
  DialogueResult result;
  // This refers into `result`, so a failed ask() also wipes the answers stored so far.
  DialogueAnswers& answers = result.answers;
  const auto broken = [&] { return context.breaks.arrived(); };

  if (broken()) return stop(ends.broken());
  show_title(console);

  if (broken()) return stop(ends.broken());
  std::optional<std::string> save_path = ask(context, save_prompt, "the answer to \"Save-path: \"", result);
  if (!save_path) return result;
  if (broken()) return stop(ends.broken());
  std::optional<std::string> load_path = ask(context, load_prompt, "the answer to \"Load-Path: \"", result);
  if (!load_path) return result;
  // Only an empty answer is replaced; other text is kept as typed, with no backslash added. An
  // empty answer gives ".\", and "PICS" stays "PICS".
  answers.save_path = save_path->empty() ? std::string(default_prefix) : std::move(*save_path);
  answers.load_path = load_path->empty() ? std::string(default_prefix) : std::move(*load_path);

  if (broken()) return stop(ends.broken());
  TargetChoice choice = choose_target(console);
  if (choice.status != platform::console::ReadStatus::ok) {
    // The flag tells which of the menu's two key reads failed, so the report names the key that
    // was awaited.
    return stop(ends.after_read(choice.status, choice.awaiting_confirmation ? "a Y or N answer" : "a menu key"));
  }
  if (choice.exit_requested == 1) return {DialogueResult::Next::exit_screen, std::move(answers), {}};
  answers.target_name = std::move(choice.target_name);

  if (broken()) return stop(ends.broken());
  console.clear_screen();
  // The pattern comes to "*.Gif". No directory is passed, so the default "." is listed even when
  // the Load-Path names another folder.
  const ListingResult listing =
      list_directory(console, std::string(listing_pattern_first_part) + std::string(extension_text));
  if (!listing.ok) return stop(ends.system_error(listing.error));

  if (broken()) return stop(ends.broken());
  // The name is opened right after the Load-Path, so Tab completes it there.
  console.set_completion_folder(answers.load_path);
  // The prompt is printed in two parts, together "Gif-file to load: ", which is why ask() gets an
  // empty prompt below.
  console.print(extension_text);
  console.print(picture_prompt_last_part);
  std::optional<std::string> gif_name = ask(context, "", "the name of the picture file", result);
  if (!gif_name) return result;
  // The name is stored unchecked: an empty one gets no default, unlike the two paths.
  answers.gif_name = std::move(*gif_name);

  result.next = DialogueResult::Next::convert;
  return result;
}

}  // namespace pixbake
