#pragma once
// How a run of tarvo ends: the exit status for the system and, when MOVING.DAT
// was not built, one line for standard error. main prints that line after the
// terminal has been given back.
#include <string>
#include <string_view>

#include "platform/console.h"

namespace tarvo {

struct RunEnd {
  int status = 0;      // 0 MOVING.DAT built, 1 input ended or MOVING.DAT not written, 130 Ctrl+C at a prompt
  std::string report;  // for standard error; empty for none

  static RunEnd normal() { return {0, {}}; }
  static RunEnd broken() { return {130, "*Break* in tarvo"}; }
  // `awaited` names what the program was waiting for: "the answer to ...".
  static RunEnd input_ended(std::string_view awaited) {
    return {1, "tarvo: input ended before " + std::string(awaited)};
  }
  static RunEnd not_written(std::string_view description) { return {1, "tarvo: " + std::string(description)}; }

  // The end of a read that gave no answer (status is not ok).
  static RunEnd after_read(console::ReadStatus status, std::string_view awaited) {
    return status == console::ReadStatus::interrupted ? broken() : input_ended(awaited);
  }
};

}  // namespace tarvo
