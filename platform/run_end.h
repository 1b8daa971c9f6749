// SPDX-License-Identifier: MIT
#pragma once
// How a program's run ends: the exit status for the system and, when the run
// did not end in the ordinary way, one line for standard error. main prints
// that line after the terminal has been given back.
#include <string>
#include <string_view>

#include "platform/console.h"

namespace platform::console {

struct RunEnd {
  int status = 0;      // 0 ordinary end, 1 input ended or system error, 130 Ctrl+Break
  std::string report;  // for standard error; empty for none

  static RunEnd normal() { return {0, {}}; }
};

// The ways one program's run can end early, each report naming the program.
struct RunEnds {
  std::string_view program;  // "pixbake", "tarvo"

  RunEnd broken() const { return {130, "*Break* in " + std::string(program)}; }
  // `awaited` names what the program was waiting for: "a menu key".
  RunEnd input_ended(std::string_view awaited) const {
    return {1, std::string(program) + ": input ended before " + std::string(awaited)};
  }
  // Standard output failed (a full disk, a closed pipe): the input may still be there.
  RunEnd output_lost() const { return {1, std::string(program) + ": cannot write to standard output"}; }
  RunEnd system_error(std::string_view description) const {
    return {1, std::string(program) + ": " + std::string(description)};
  }
  // The end of a read that gave no answer (status is not ok).
  RunEnd after_read(ReadStatus status, std::string_view awaited) const {
    if (status == ReadStatus::interrupted) return broken();
    if (status == ReadStatus::output_lost) return output_lost();
    return input_ended(awaited);
  }
};

}  // namespace platform::console
