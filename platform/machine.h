#pragma once
// The emulated PC a program runs on: its VGA adapter, the interrupt vector
// table and the DOS file services. Each program, and each test, makes its own.
#include "platform/dos_files.h"
#include "platform/interrupt_vectors.h"
#include "platform/vga_adapter.h"

struct Machine {
  vga::VgaAdapter vga;
  dos::InterruptVectorTable vectors;
  dos::DosFiles dos{vectors};
};
