// SPDX-License-Identifier: MIT
#pragma once
// The common exit of every run but a /? run: text screen, the collected
// message lines, the closing title line and the contact line.
#include <cstdint>
#include <string>
#include <vector>

namespace pixbake {

struct PixbakeContext;

// The lines the exit screen prints before its closing lines. Only the
// conversion puts lines in, always a message and a line of two blanks.
class ExitMessages {
 public:
  void put(std::string message) {
    lines_ = {std::move(message), "  "};
    count_ = 2;
  }
  int16_t count() const { return count_; }  // 0 or 2

  // Line 1..count.
  const std::string& line(int number) const { return lines_[static_cast<std::size_t>(number - 1)]; }

  // Lines printed after the closing title line: a picture that ended early,
  // or what the written file may not hold as the picture looked.
  void warn(std::string line) { warnings_.push_back(std::move(line)); }
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  int16_t count_ = 0;
  std::vector<std::string> lines_;
  std::vector<std::string> warnings_;
};

// Shows the exit screen: the message lines, the closing title line, the
// warnings if there are any, the contact line. Gives 0; the conversion's
// outcome decides the status the program ends with.
[[nodiscard]] int show_exit_screen(PixbakeContext& context);

}  // namespace pixbake
