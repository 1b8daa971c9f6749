// SPDX-License-Identifier: MIT
#pragma once
// Named temporary files that an ending signal (SIGTERM, SIGHUP, SIGQUIT, an
// uncaught SIGINT, SIGPIPE) must not leave behind. A file is remembered from
// its creation to its rename; a signal that ends the program meanwhile removes
// it first. Where no other handler takes those signals, ours is put in place
// while a file is remembered; a handler of its own (the terminal's rescue)
// calls remove_temporary_files_now before the signal takes its course.
//
// A signal handler cannot be handed an object, so the remembered names live in
// one fixed table of the process.
#include <csignal>

namespace host {

// Remembers the file `name` in the folder open as `folder_fd` (which must stay
// open until forgotten). The slot, or -1 when the table is full.
int remember_temporary_file(int folder_fd, const char* name);
// The file was renamed or removed: nothing to remove any more.
void forget_temporary_file(int slot);
// Async-signal-safe: removes every remembered file.
void remove_temporary_files_now();

// Holds the ending signals back for its lifetime, so that a file is created
// and remembered, or renamed and forgotten, as one step.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace host
