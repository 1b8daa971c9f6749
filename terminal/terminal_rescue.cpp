// SPDX-License-Identifier: MIT
#include "terminal/terminal_rescue.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "host/default_signal_end.h"
#include "host/temporary_files.h"
#include "terminal/terminal_preview.h"

namespace terminal {
namespace {

constexpr std::string_view reset_colours = "\x1b[0m";
constexpr std::string_view enter_alternate_screen = "\x1b[?1049h\x1b[?25l";

struct Signal {
  int number;
  bool crash;  // a fault of the program itself: passed on to a handler that was there before
};

constexpr std::array<Signal, 10> rescued_signals{{
    {SIGTERM, false},
    {SIGHUP, false},
    {SIGQUIT, false},
    {SIGINT, false},
    {SIGPIPE, false},
    {SIGSEGV, true},
    {SIGBUS, true},
    {SIGFPE, true},
    {SIGILL, true},
    {SIGABRT, true},
}};

// Everything the handler reads; written before the handlers are in place.
struct RescueState {
  int tty_fd = -1;  // -1: no modes to put back
  int out_fd = -1;
  termios original{};
  volatile std::sig_atomic_t styled = 0;       // 1: colours may have been changed
  volatile std::sig_atomic_t alternate = 0;    // 1: the alternate screen is on, the cursor hidden
  volatile std::sig_atomic_t handed_over = 0;  // 1: another program has the terminal
  volatile std::sig_atomic_t resumed = 0;      // 1: continued after a stop, the screen not drawn again yet
};
RescueState state;
bool rescue_taken = false;  // one TerminalRescue at a time

std::array<struct sigaction, rescued_signals.size()> previous{};
std::array<bool, rescued_signals.size()> taken_over{};
struct sigaction previous_stop {};
bool stop_taken_over = false;

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Async-signal-safe: write, tcsetattr and nothing else.
void give_terminal_back() {
  if (state.out_fd >= 0) {
    if (state.alternate) {
      write_all(state.out_fd, restore_sequence);
    } else if (state.styled) {
      write_all(state.out_fd, reset_colours);
    }
  }
  if (state.tty_fd >= 0) tcsetattr(state.tty_fd, TCSANOW, &state.original);
}

bool has_function(const struct sigaction& action) {
  if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN && action.sa_handler != nullptr;
}

extern "C" void on_ending_signal(int number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  // A half-written temporary file must not outlive the program.
  host::remove_temporary_files_now();
  give_terminal_back();
  for (std::size_t i = 0; i < rescued_signals.size(); ++i) {
    if (rescued_signals[i].number != number) continue;
    const struct sigaction& before = previous[i];
    if (has_function(before)) {
      if (before.sa_flags & SA_SIGINFO) {
        before.sa_sigaction(number, info, context);
      } else {
        before.sa_handler(number);
      }
    }
  }
  // The usual end; a fault would only come back.
  host::take_default_action(number);
  errno = saved_errno;
}

// Ctrl+Z: the terminal as the shell expects it, then the stop itself; after
// fg our modes (and the alternate screen) again. Async-signal-safe calls only.
extern "C" void on_stop_signal(int number) {
  const int saved_errno = errno;
  termios ours{};
  const bool ours_known = !state.handed_over && state.tty_fd >= 0 && tcgetattr(state.tty_fd, &ours) == 0;
  const bool alternate = state.alternate != 0;
  if (!state.handed_over) give_terminal_back();

  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction this_handler {};
  sigaction(number, &default_action, &this_handler);
  sigset_t only_this;
  sigemptyset(&only_this);
  sigaddset(&only_this, number);
  sigprocmask(SIG_UNBLOCK, &only_this, nullptr);
  raise(number);  // stopped here until continued
  sigprocmask(SIG_BLOCK, &only_this, nullptr);
  sigaction(number, &this_handler, nullptr);

  if (!state.handed_over) {
    if (ours_known) tcsetattr(state.tty_fd, TCSANOW, &ours);
    if (alternate && state.out_fd >= 0) write_all(state.out_fd, enter_alternate_screen);
    state.resumed = 1;
  }
  errno = saved_errno;
}

}  // namespace

TerminalRescue::TerminalRescue(int tty_fd, int out_fd, bool styled) {
  if (tty_fd >= 0) has_modes_ = tcgetattr(tty_fd, &original_) == 0;
  if (rescue_taken) return;
  rescue_taken = true;
  active_ = true;

  state.tty_fd = has_modes_ ? tty_fd : -1;
  state.out_fd = out_fd;
  state.original = original_;
  state.styled = styled ? 1 : 0;
  state.alternate = 0;

  for (std::size_t i = 0; i < rescued_signals.size(); ++i) {
    struct sigaction current {};
    if (sigaction(rescued_signals[i].number, nullptr, &current) != 0) continue;
    // An ignored signal stays ignored (nohup, a parent that ignores SIGPIPE).
    // A program's own handler of an ending signal (a BreakSignal) ends the run
    // its own way, through the destructors; a crash handler is passed on to.
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
    if (has_function(current) && !rescued_signals[i].crash) continue;
    struct sigaction action {};
    action.sa_sigaction = on_ending_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    if (sigaction(rescued_signals[i].number, &action, &previous[i]) == 0) taken_over[i] = true;
  }
  // Ctrl+Z, unless the shell has no job control (it then ignores SIGTSTP).
  struct sigaction current_stop {};
  if (sigaction(SIGTSTP, nullptr, &current_stop) == 0 && !(current_stop.sa_flags & SA_SIGINFO) &&
      current_stop.sa_handler == SIG_DFL) {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGTSTP, &action, &previous_stop) == 0) stop_taken_over = true;
  }
}

TerminalRescue::~TerminalRescue() {
  if (!active_) return;
  for (std::size_t i = 0; i < rescued_signals.size(); ++i) {
    if (taken_over[i]) sigaction(rescued_signals[i].number, &previous[i], nullptr);
    taken_over[i] = false;
  }
  if (stop_taken_over) sigaction(SIGTSTP, &previous_stop, nullptr);
  stop_taken_over = false;
  state.tty_fd = -1;
  state.out_fd = -1;
  state.styled = 0;
  state.alternate = 0;
  state.handed_over = 0;
  state.resumed = 0;
  rescue_taken = false;
}

void TerminalRescue::set_alternate_screen(bool on) {
  if (active_) state.alternate = on ? 1 : 0;
}

void TerminalRescue::restore_now() const {
  if (active_) give_terminal_back();
}

void TerminalRescue::set_handed_over(bool handed_over) {
  if (active_) state.handed_over = handed_over ? 1 : 0;
}

bool TerminalRescue::take_resumed() {
  if (!active_ || !state.resumed) return false;
  state.resumed = 0;
  return true;
}

}  // namespace terminal
