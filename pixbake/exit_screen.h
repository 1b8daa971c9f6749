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

  // One line for after the closing title line: a picture that ended early.
  void put_warning(std::string line) { warning_ = std::move(line); }
  const std::string& warning() const { return warning_; }  // empty: none

 private:
  int16_t count_ = 0;
  std::vector<std::string> lines_;
  std::string warning_;
};

// Shows the exit screen: the message lines, the closing title line, the
// warning if there is one, the contact line. Gives 0; the conversion's
// outcome decides the status the program ends with.
[[nodiscard]] int show_exit_screen(PixbakeContext& context);

}  // namespace pixbake
