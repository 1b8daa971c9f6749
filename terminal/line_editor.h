// SPDX-License-Identifier: MIT
#pragma once
// Typed answers on a terminal, edited like at any shell prompt (libedit):
// arrow keys, Home/End, Ctrl+A/E/U/W, the history of this run's answers and
// Tab completion of file and folder names. ESC alone does nothing (it starts
// cursor keys and Alt+key only when their bytes follow at once), and Ctrl+Z
// stops the program as at a shell prompt. Used only when both standard input
// and standard output are terminals; libedit writes to that terminal only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace terminal {

class LineEditor {
 public:
  struct Options {
    int in_fd = 0;
    int out_fd = 1;
    // Asked while waiting for a key: true when Ctrl+C (our Ctrl+Break) or a
    // request to stop arrived, which ends the read as `interrupted`.
    std::function<bool()> stop_requested;
    // Bytes that were read from the keyboard before this read began (typed
    // ahead of the prompt): the next one 0..255, or -1 when there are none.
    // They are taken before the terminal is read.
    std::function<int()> typed_ahead;
    // Asked while waiting for a key and after Ctrl+Z: true when the program
    // was stopped and continued, and the text above the line has been drawn
    // again. The editor then draws its line again.
    std::function<bool()> resumed;
  };

  // Whether a line editor can serve these descriptors (both are terminals).
  static bool usable(int in_fd, int out_fd);

  explicit LineEditor(Options options);
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // Reads one line. `line_so_far` is the text already printed on the cursor's
  // line ("Gif-file to load: "); it stays in front of the typed text and the
  // editor redraws it as its prompt. Enter ends the line and moves the cursor
  // to the next line; the answer joins the history when it is not empty.
  platform::console::LineRead read_line(std::string_view line_so_far);

  // Tab completes names put right after `prefix` (empty: the current folder).
  void set_completion_folder(std::string prefix);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace terminal
