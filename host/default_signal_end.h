// SPDX-License-Identifier: MIT
#pragma once
// The end of a signal handler that has done its part: the signal's default
// action (end the program, or dump core), taken as soon as the handler
// returns, since the signal stays blocked until then. Async-signal-safe.
#include <signal.h>

namespace host {

inline void take_default_action(int number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(number, &default_action, nullptr);
  raise(number);
}

}  // namespace host
