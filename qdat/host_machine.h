// SPDX-License-Identifier: MIT
#pragma once
// qdat's emulated PC. Its names come from a shell, not from a DOS dialogue:
// its DOS file services take them as host paths, so the decoder and the
// writers open exactly the file each name spells.
#include <memory>

#include "platform/machine.h"

namespace qdat {

// On the heap: the machine holds the four 64 KiB video planes, too large for a stack.
inline std::unique_ptr<platform::Machine> host_machine() {
  auto machine = std::make_unique<platform::Machine>();
  machine->dos.set_host_names(true);
  return machine;
}

}  // namespace qdat
