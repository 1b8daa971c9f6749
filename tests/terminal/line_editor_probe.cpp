// SPDX-License-Identifier: MIT
// Reads answers through the line editor as the dialogue does, for the tmux
// tests: each argument is printed as a prompt, then read with that text as
// the line so far; an answer with a comma is refused with "Redo from start"
// and read again with nothing in front of it.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "terminal/line_editor.h"

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  if (!terminal::LineEditor::usable(0, 1)) {
    std::puts("not a terminal");
    return 2;
  }
  terminal::LineEditor editor({});
  for (int i = 1; i < argc; ++i) {
    std::string on_line = argv[i];
    for (;;) {
      std::fputs(on_line.c_str(), stdout);
      std::fflush(stdout);
      const platform::console::LineRead read = editor.read_line(on_line);
      if (read.status == platform::console::ReadStatus::interrupted) {
        std::puts("<interrupted>");
        return 3;
      }
      if (read.status == platform::console::ReadStatus::end_of_input) {
        std::puts("<end>");
        return 4;
      }
      if (read.text.find(',') != std::string::npos) {
        std::puts("Redo from start");
        on_line.clear();
        continue;
      }
      std::printf("[%s]\n", read.text.c_str());
      std::fflush(stdout);
      break;
    }
  }
  return 0;
}
