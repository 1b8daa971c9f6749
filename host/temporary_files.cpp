// SPDX-License-Identifier: MIT
#include "host/temporary_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "host/default_signal_end.h"

namespace host {
namespace {

// Keeps a small table of file names that a signal handler unlinks before the signal ends the
// program. Remembering a name fills a free slot and then installs the handlers; forgetting frees
// the slot, and when no slot is left in use the handlers are taken out again. Both change the
// table with the ending signals blocked in the calling thread, so a handler cannot interrupt that
// thread halfway through a slot.
constexpr std::array<int, 5> ending_signals{SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGPIPE};

// Written only with the ending signals held; the handler reads `used` first.
struct Slot {
  volatile std::sig_atomic_t used = 0;  // 1: `name` in `folder_fd` is to be removed
  int folder_fd = -1;
  char name[NAME_MAX + 1] = {};
};
std::array<Slot, 4> slots;  // a program writes one file at a time; a few spare

std::array<struct sigaction, ending_signals.size()> previous{};
std::array<bool, ending_signals.size()> installed{};

extern "C" void remove_temporaries_and_end(int number) {
  const int saved_errno = errno;
  remove_temporary_files_now();
  take_default_action(number);
  errno = saved_errno;
}

bool any_used() {
  for (const Slot& slot : slots) {
    if (slot.used) return true;
  }
  return false;
}

// Our handler goes only where the signal would end the program at once.
void install_handlers() {
  for (std::size_t i = 0; i < ending_signals.size(); ++i) {
    if (installed[i]) continue;
    struct sigaction current {};
    if (sigaction(ending_signals[i], nullptr, &current) != 0) continue;
    // An ignored signal, or one that already has a handler, stays as it is. SA_SIGINFO is tested
    // first because sa_handler is not the valid member when it is set.
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = remove_temporaries_and_end;
    sigemptyset(&action.sa_mask);
    if (sigaction(ending_signals[i], &action, &previous[i]) == 0) installed[i] = true;
  }
}

void remove_handlers() {
  for (std::size_t i = 0; i < ending_signals.size(); ++i) {
    if (!installed[i]) continue;
    struct sigaction current {};
    // Put back only what is still ours.
    if (sigaction(ending_signals[i], nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == remove_temporaries_and_end) {
      sigaction(ending_signals[i], &previous[i], nullptr);
    }
    installed[i] = false;
  }
}

}  // namespace

int remember_temporary_file(int folder_fd, const char* name) {
  if (std::strlen(name) > NAME_MAX) return -1;
  EndingSignalsHeld held;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Slot& slot = slots[i];
    if (slot.used) continue;
    slot.folder_fd = folder_fd;
    std::strcpy(slot.name, name);
    // Set last, once folder and name are complete, since this flag alone makes the slot count for
    // removal.
    slot.used = 1;
    install_handlers();
    return static_cast<int>(i);
  }
  return -1;
}

void forget_temporary_file(int slot) {
  // Accepts the -1 of a failed remember, so callers can pass the slot on untested.
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return;
  EndingSignalsHeld held;
  slots[static_cast<std::size_t>(slot)].used = 0;
  if (!any_used()) remove_handlers();
}

void remove_temporary_files_now() {
  for (Slot& slot : slots) {
    if (!slot.used) continue;
    unlinkat(slot.folder_fd, slot.name, 0);
    slot.used = 0;
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int number : ending_signals) sigaddset(&held, number);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

// Puts back the earlier mask instead of unblocking: when a caller already holds the signals, the
// inner hold in remember_temporary_file ends without letting them through.
EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace host
