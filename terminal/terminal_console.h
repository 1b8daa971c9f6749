// SPDX-License-Identifier: MIT
#pragma once
// The real console: standard input and output.
//
// On a terminal the 16 DOS text colours become ANSI colours and a key is read
// in raw mode (no echo, no Enter needed). A line is read with the line editor
// (arrow keys, history, Tab completion) when input and output are both
// terminals, else in the terminal's own canonical mode with its echo. Between
// reads the terminal does not echo, so keys typed ahead of a prompt cannot
// garble the screen; they wait for the next read. The terminal's modes, its
// colours and its normal screen are put back when the console ends and when
// the program is ended by a signal or a crash (terminal_rescue.h).
//
// When input or output is not a terminal (scripts, CI, tests), or NO_COLOR is
// set, or TERM is "dumb", no escape sequence is ever written. With piped input
// a key is the next byte and a line the next line (LF or CRLF); the line is
// echoed so that the output reads like a session.
//
// Ctrl+Z gives the terminal back to the shell as it was; after fg the
// console's modes come back and the screen is drawn again: the text shown
// since the screen was last cleared, the line being typed, or the picture.
//
// When standard output stops taking bytes (a hung-up terminal, a closed pipe
// whose SIGPIPE is ignored), the keyboard's modes are given back at once and
// every later read reports the end of input: nobody can see a prompt any more.
#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace host {
class BreakSignal;
}  // namespace host

namespace terminal {

class LineEditor;
class TerminalPreview;
class TerminalRescue;

class TerminalConsole final : public platform::console::Console {
 public:
  // `breaks`, when given, tells an interrupted read that Ctrl+C came; reads
  // interrupted by other signals simply go on.
  explicit TerminalConsole(const host::BreakSignal* breaks = nullptr, int input_fd = 0, int output_fd = 1);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void print(std::string_view text) override;
  void set_colour(int colour) override;
  void clear_screen() override;
  void bell() override;
  platform::console::LineRead read_line() override;
  platform::console::KeyRead read_key() override;
  platform::console::ReadStatus wait_key() override;
  void graphics_mode_changed(bool graphics) override;
  void present_graphics() override;
  void set_completion_folder(std::string_view prefix) override;
  void hand_over_terminal() override;
  void take_back_terminal() override;

  // The live view that shows the graphics screen while it is on (none by
  // default). It must outlive the console.
  void show_graphics_on(terminal::TerminalPreview* preview) { preview_ = preview; }

  // Resets the colour, ends a line left open and gives the terminal back its
  // modes, after leaving the graphics view. Safe to call more than once; the
  // destructor calls it.
  void restore();

  bool styled() const { return styled_; }
  bool keyboard_is_terminal() const { return keyboard_is_terminal_; }
  bool line_editing() const { return editing_; }
  bool output_failed() const { return output_failed_; }

 private:
  // The next input byte: 0..255, or a negative ReadStatus code.
  int next_byte();
  platform::console::KeyRead read_raw_key();
  void write_out(std::string_view bytes);
  platform::console::LineRead read_line_from_input();
  platform::console::LineRead read_line_with_editor();
  // Puts `modes` on the keyboard terminal; nothing once the output is gone.
  void set_modes(const termios& modes);
  void output_gone();
  // Notes text that stays on the text screen until it is cleared.
  void note_shown(std::string_view bytes);
  // After a stop: the picture, or the text screen up to the line being typed
  // (`up_to_current_line`: the line editor draws that line itself).
  void draw_again(bool up_to_current_line);
  // Whether the program came back from a stop; the screen is then drawn again.
  bool redraw_if_resumed(bool up_to_current_line);

  const host::BreakSignal* breaks_;
  int input_fd_;
  int output_fd_;
  bool styled_ = false;                         // escape sequences may be written
  bool keyboard_is_terminal_ = false;           // input is a terminal: raw mode for keys
  bool editing_ = false;                        // lines are read with the line editor
  bool at_end_ = false;                         // input reached its end once
  bool output_failed_ = false;                  // standard output took no more bytes
  termios quiet_modes_{};                       // between reads: the starting modes without echo
  int colour_ = platform::console::light_grey;  // 0..15, as last set
  bool colour_changed_ = false;                 // a colour sequence was written since the last reset
  std::string completion_folder_;               // where Tab completion looks, for the editor
  std::string current_line_;                    // printed since the last line end
  std::string shown_;          // written since the last clear, colours included; at most shown_limit bytes
  std::string buffer_;         // bytes read but not taken yet
  std::size_t buffer_at_ = 0;  // 0..buffer_.size()
  std::unique_ptr<terminal::TerminalRescue> rescue_;  // set when input or output is a terminal
  std::unique_ptr<terminal::LineEditor> editor_;      // made at the first line read when editing_
  terminal::TerminalPreview* preview_ = nullptr;
};

}  // namespace terminal
