// SPDX-License-Identifier: MIT
#pragma once
// Gives the terminal back when the program does not end on its own road:
// ended by SIGTERM, SIGHUP, SIGQUIT, SIGPIPE or an uncaught Ctrl+C, or killed
// by a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT). The handler writes
// the bytes that leave the alternate screen and reset the colours, puts back
// the terminal modes the program started with, and then lets the signal take
// its usual course (the default action, or the handler that was there before,
// such as a sanitizer's crash report). Before all that it removes the
// temporary files a write has not yet renamed (platform/temporary_files.h).
//
//
// Ctrl+Z (SIGTSTP) gives the terminal back the same way before the program
// stops, so the shell gets it as it was; when the program is continued (fg),
// the modes it had are put back, the alternate screen too if it was on, and
// `take_resumed` tells the console to draw the screen again.
//
// A signal handler cannot be handed an object, so the state it needs lives in
// one place of the process: only one TerminalRescue is active at a time.
#include <termios.h>

namespace terminal {

class TerminalRescue {
 public:
  // `tty_fd` is the keyboard terminal whose modes are put back (-1: none);
  // `out_fd` is where the screen bytes go. `styled`: colours may have been set.
  TerminalRescue(int tty_fd, int out_fd, bool styled);
  ~TerminalRescue();
  TerminalRescue(const TerminalRescue&) = delete;
  TerminalRescue& operator=(const TerminalRescue&) = delete;

  // Whether this object took over the signals (false when another one is active).
  bool active() const { return active_; }
  // The modes the terminal had when this object was made.
  const termios& original_modes() const { return original_; }
  bool has_modes() const { return has_modes_; }

  // The alternate screen with the hidden cursor is on (true) or off (false).
  void set_alternate_screen(bool on);

  // Does what the signal handler does, without the signal: for a program that
  // finds its output gone and must at least give back the keyboard's modes.
  void restore_now() const;

  // The terminal is handed to another program (an editor) meanwhile: a stop
  // then leaves its modes and screen alone.
  void set_handed_over(bool handed_over);

  // Whether the program was stopped and continued since the last call.
  bool take_resumed();

 private:
  bool active_ = false;
  bool has_modes_ = false;
  termios original_{};
};

}  // namespace terminal
