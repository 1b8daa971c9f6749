// SPDX-License-Identifier: MIT
#pragma once
// The emulated PC a program runs on: its VGA adapter, the interrupt vector
// table and the DOS file services. Each program, and each test, makes its own.
#include "platform/dos_files.h"
#include "platform/interrupt_vectors.h"
#include "platform/vga_adapter.h"

namespace platform {

struct Machine {
  platform::vga::VgaAdapter vga;
  platform::dos::InterruptVectorTable vectors;
  platform::dos::DosFiles dos{vectors};
};

}  // namespace platform
