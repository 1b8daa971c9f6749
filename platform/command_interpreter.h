// SPDX-License-Identifier: MIT
#pragma once
// Our stand-in for the DOS command interpreter: runs one command line and waits
// for it. It knows the command the programs hand it, "Edit FILE", which starts
// the user's text editor ($VISUAL, then $EDITOR, then `editor`, then `vi`) on
// FILE. The file name is passed as its own argument, never through a shell.
#include <string>
#include <string_view>

namespace platform::dos {

struct CommandResult {
  bool started = false;  // the program could be started (its own result is not looked at)
  std::string error;     // why it could not be started, for one line on standard error
};

[[nodiscard]] CommandResult run_command_line(std::string_view command_line);

}  // namespace platform::dos
