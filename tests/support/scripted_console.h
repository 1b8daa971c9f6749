// SPDX-License-Identifier: MIT
#pragma once
// A Console for tests: input comes from a string, output is recorded as a
// readable transcript in which the events are marked: "<clear>", "<bell>",
// "<colour 14>". Typed lines are echoed into the transcript as a terminal would.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace test_support {

using platform::console::Console;
using platform::console::KeyRead;
using platform::console::light_grey;
using platform::console::LineRead;
using platform::console::ReadStatus;

class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(std::string input = {});

  void print(std::string_view text) override;
  void set_colour(int colour) override;
  void clear_screen() override;
  void bell() override;
  LineRead read_line() override;
  KeyRead read_key() override;
  ReadStatus wait_key() override;
  void graphics_mode_changed(bool graphics) override { graphics_ = graphics; }

  // Output and events in order.
  const std::string& transcript() const { return transcript_; }
  // Only the text (printed and echoed) since the last clear: what the screen shows.
  const std::string& screen() const { return screen_; }
  int bells() const { return bells_; }
  int clears() const { return clears_; }
  int colour() const { return colour_; }
  bool graphics() const { return graphics_; }
  // Input not taken yet.
  std::string_view unread_input() const { return std::string_view(input_).substr(position_); }

  // The read with this number (0 = first read of any kind) returns `interrupted`.
  std::optional<std::size_t> interrupt_at_read;

 private:
  bool take_interrupt();

  std::string input_;
  std::size_t position_ = 0;  // 0..input_.size()
  std::size_t reads_ = 0;
  std::string transcript_;
  std::string screen_;
  int bells_ = 0;
  int clears_ = 0;
  int colour_ = light_grey;  // 0..15
  bool graphics_ = false;
};

}  // namespace test_support
