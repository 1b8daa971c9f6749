// SPDX-License-Identifier: MIT
#pragma once
// A console with no keyboard and no screen attached: what is printed goes
// nowhere and every read finds the input ended. qdat's emulated machines use
// it (qdat talks to its user through standard output and standard error, never
// through the DOS text screen), and so do tests of the screen's users.
#include "platform/console.h"

namespace platform::console {

struct NullConsole final : Console {
  void print(std::string_view) override {}
  void set_colour(int) override {}
  void clear_screen() override {}
  void bell() override {}
  LineRead read_line() override { return {ReadStatus::end_of_input, {}}; }
  KeyRead read_key() override { return {ReadStatus::end_of_input, 0}; }
  ReadStatus wait_key() override { return ReadStatus::end_of_input; }
};

}  // namespace platform::console
