// SPDX-License-Identifier: MIT
#include "host/break_signal.h"

#include <csignal>

namespace host {
namespace {

// A signal handler cannot be handed an object, so the flag it sets lives here.
// Only the one installed BreakSignal reads it.
volatile std::sig_atomic_t break_flag = 0;  // 0 = no break, 1 = Ctrl+C came
bool handler_installed = false;
struct sigaction previous_action {};

extern "C" void on_break(int) { break_flag = 1; }

}  // namespace

BreakSignal::BreakSignal(bool install_handler) {
  if (!install_handler || handler_installed) return;
  struct sigaction action {};
  action.sa_handler = on_break;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns EINTR
  break_flag = 0;
  if (sigaction(SIGINT, &action, &previous_action) == 0) {
    installed_ = true;
    handler_installed = true;
  }
}

BreakSignal::~BreakSignal() {
  if (!installed_) return;
  sigaction(SIGINT, &previous_action, nullptr);
  handler_installed = false;
}

bool BreakSignal::arrived() const { return requested_ || (installed_ && break_flag != 0); }

}  // namespace host
