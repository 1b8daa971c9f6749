#pragma once
// The real console: standard input and output.
//
// On a terminal the 16 DOS text colours become ANSI colours, a key is read in
// raw mode (no echo, no Enter needed) with the terminal put back right after,
// and a line is read in the terminal's own canonical mode with its echo and
// line editing. The terminal is also put back when the program is ended by
// SIGTERM, SIGHUP, SIGQUIT or an uncaught Ctrl+C.
//
// When input or output is not a terminal (scripts, CI, tests), or NO_COLOR is
// set, or TERM is "dumb", no escape sequence is ever written. With piped input
// a key is the next byte and a line the next line (LF or CRLF); the line is
// echoed so that the output reads like a session.
#include <string>
#include <string_view>

#include "platform/console.h"

namespace console {

class BreakSignal;

class TerminalConsole final : public Console {
 public:
  // `breaks`, when given, tells an interrupted read that Ctrl+C came; reads
  // interrupted by other signals simply go on.
  explicit TerminalConsole(const BreakSignal* breaks = nullptr, int input_fd = 0, int output_fd = 1);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void print(std::string_view text) override;
  void set_colour(int colour) override;
  void clear_screen() override;
  void bell() override;
  LineRead read_line() override;
  KeyRead read_key() override;
  ReadStatus wait_key() override;

  // Resets the colour, ends a line left open and gives the terminal back its
  // modes. Safe to call more than once; the destructor calls it.
  void restore();

  bool styled() const { return styled_; }
  bool keyboard_is_terminal() const { return keyboard_is_terminal_; }

 private:
  // The next input byte: 0..255, or a negative ReadStatus code.
  int next_byte();
  KeyRead read_raw_key();
  void write_out(std::string_view bytes);
  // The one place a line is read; a line editor can replace it.
  LineRead read_line_from_input();

  const BreakSignal* breaks_;
  int input_fd_;
  int output_fd_;
  bool styled_ = false;                // escape sequences may be written
  bool keyboard_is_terminal_ = false;  // input is a terminal: raw mode for keys
  bool at_end_ = false;                // input reached its end once
  int colour_ = light_grey;            // 0..15, as last set
  bool colour_changed_ = false;        // a colour sequence was written since the last reset
  std::string current_line_;           // printed since the last line end
  std::string buffer_;                 // bytes read but not taken yet
  std::size_t buffer_at_ = 0;          // 0..buffer_.size()
};

}  // namespace console
