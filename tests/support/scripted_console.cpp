// SPDX-License-Identifier: MIT
#include "scripted_console.h"

#include <utility>

namespace test_support {

ScriptedConsole::ScriptedConsole(std::string input) : input_(std::move(input)) {}

void ScriptedConsole::print(std::string_view text) {
  transcript_ += text;
  screen_ += text;
}

void ScriptedConsole::set_colour(int colour) {
  colour_ = colour & 15;
  transcript_ += "<colour " + std::to_string(colour_) + ">";
}

void ScriptedConsole::clear_screen() {
  ++clears_;
  transcript_ += "<clear>";
  screen_.clear();
}

void ScriptedConsole::bell() {
  ++bells_;
  transcript_ += "<bell>";
}

// The && skips the increment while interrupt_at_read is unset, so reads are counted only from when
// it is set.
bool ScriptedConsole::take_interrupt() { return interrupt_at_read && *interrupt_at_read == reads_++; }

LineRead ScriptedConsole::read_line() {
  // The interrupt is checked before any input is taken, so the same line is still there for the
  // next read.
  if (take_interrupt()) return {ReadStatus::interrupted, {}};
  if (position_ >= input_.size()) return {ReadStatus::end_of_input, {}};
  // A last line without a newline is returned whole; the position then equals the input size and
  // the next read reports end of input.
  const std::size_t end = input_.find('\n', position_);
  std::string line = input_.substr(position_, end == std::string::npos ? std::string::npos : end - position_);
  position_ = end == std::string::npos ? input_.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  print(line);
  print("\n");
  return {ReadStatus::ok, std::move(line)};
}

KeyRead ScriptedConsole::read_key() {
  if (take_interrupt()) return {ReadStatus::interrupted, 0};
  if (position_ >= input_.size()) return {ReadStatus::end_of_input, 0};
  return {ReadStatus::ok, input_[position_++]};
}

ReadStatus ScriptedConsole::wait_key() {
  // Waiting uses up one character of input and counts as one read.
  const KeyRead key = read_key();
  return key.status;
}

}  // namespace test_support
