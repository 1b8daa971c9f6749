// SPDX-License-Identifier: MIT
#pragma once
// The conversion that follows the dialogue: the picture named by the user is
// decoded onto the screen and written as the chosen target file.
//
// It may: look at context.breaks between its steps and stop with
// ConversionResult::stop(ends.broken()); put its completion message into
// context.exit_messages; go on to the exit screen with status 1 when the
// target was not written (ConversionResult::not_written()); report a failure
// it cannot show on the exit screen with
// ConversionResult::stop(ends.system_error("...")) (one line on standard
// error, status 1). It never ends the program itself.
#include <optional>
#include <string>
#include <utility>

#include "pixbake/run_end.h"

namespace pixbake {

struct PixbakeContext;

// The four answers of the dialogue, in the order they are set.
struct DialogueAnswers {
  std::string save_path;    // prefix of the target file; ".\" when the answer was empty
  std::string load_path;    // prefix of the picture file; ".\" when the answer was empty
  std::string target_name;  // from the target table, upper case
  std::string gif_name;     // as typed
};

struct [[nodiscard]] ConversionResult {
  std::optional<RunEnd> end;  // empty: go on to the exit screen
  int exit_status = 0;        // of the exit screen: 1 when the target was not written
  bool written = false;       // the target file is in place: a break no longer stops the run

  static ConversionResult exit_screen() { return {}; }
  static ConversionResult not_written() { return {std::nullopt, 1, false}; }
  static ConversionResult saved() { return {std::nullopt, 0, true}; }
  static ConversionResult stop(RunEnd run_end) { return {std::move(run_end)}; }
};

ConversionResult convert_picture(PixbakeContext& context, const DialogueAnswers& answers);

}  // namespace pixbake
