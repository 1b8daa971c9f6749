#pragma once
// How a run of pixbake ends: the exit status for the system and, when the run
// did not end in the ordinary way, one line for standard error. main prints
// that line after the terminal has been given back.
#include <string>
#include <string_view>

#include "platform/console.h"

namespace pixbake {

struct RunEnd {
  int status = 0;      // 0 ordinary end, 1 input ended or system error, 130 Ctrl+Break
  std::string report;  // for standard error; empty for none

  static RunEnd normal() { return {0, {}}; }
  static RunEnd broken() { return {130, "*Break* in pixbake"}; }
  // `awaited` names what the program was waiting for: "a menu key".
  static RunEnd input_ended(std::string_view awaited) {
    return {1, "pixbake: input ended before " + std::string(awaited)};
  }
  static RunEnd system_error(std::string_view description) { return {1, "pixbake: " + std::string(description)}; }

  // The end of a read that gave no answer (status is not ok).
  static RunEnd after_read(console::ReadStatus status, std::string_view awaited) {
    return status == console::ReadStatus::interrupted ? broken() : input_ended(awaited);
  }
};

}  // namespace pixbake
