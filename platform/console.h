// SPDX-License-Identifier: MIT
#pragma once
// The keyboard and the colour text screen, as the programs use them.
// `TerminalConsole` (terminal_console.h) serves a real terminal or pipes;
// `ScriptedConsole` (scripted_console.h) serves tests from a string.
#include <optional>
#include <string>
#include <string_view>

namespace platform::console {

// Why a read gave no answer.
enum class ReadStatus {
  ok,
  end_of_input,  // standard input is exhausted: the program must end
  interrupted,   // Ctrl+C (our Ctrl+Break) arrived while waiting
  output_lost,   // the screen takes no more output (standard output failed): nothing more is asked
};

struct LineRead {
  ReadStatus status = ReadStatus::ok;
  std::string text;  // the typed line without its line end
};

struct KeyRead {
  ReadStatus status = ReadStatus::ok;
  char key = 0;
};

// The 16 text colours by their DOS numbers.
enum TextColour : int { black = 0, light_grey = 7, yellow = 14, white = 15 };

class Console {
 public:
  virtual ~Console() = default;

  // Prints at the cursor; '\n' ends the line.
  virtual void print(std::string_view text) = 0;
  // Foreground colour 0..15 of everything printed afterwards.
  virtual void set_colour(int colour) = 0;
  // Clears the text screen; the cursor goes to the top left.
  virtual void clear_screen() = 0;
  // Character 7 to standard output, always.
  virtual void bell() = 0;
  // One typed line with echo and line editing; Enter ends it and moves the
  // cursor to the next line. What was printed on the current line before the
  // call stays in front of the typed text (the console keeps track of it).
  virtual LineRead read_line() = 0;
  // One key press without echo.
  virtual KeyRead read_key() = 0;
  // Waits for any key press without taking it as input.
  virtual ReadStatus wait_key() = 0;

  // Tab completion in the lines read from now on looks for names where the
  // program will open the answer: right after `prefix`, the folder the answer
  // is joined to (empty: the current folder). Consoles without completion ignore it.
  virtual void set_completion_folder(std::string_view /*prefix*/) {}

  // Another program (the help file's editor) uses the terminal meanwhile: it
  // gets it in the modes it had when the program started, colours reset.
  virtual void hand_over_terminal() {}
  // The other program has ended: the console's own modes again.
  virtual void take_back_terminal() {}

  // The graphics screen is being shown (true) or the text screen is back (false).
  virtual void graphics_mode_changed(bool /*graphics*/) {}
  // A step that changed the graphics screen (a decode, a writer) has ended:
  // a live view of the screen shows it as it is now.
  virtual void present_graphics() {}
};

}  // namespace platform::console
