// SPDX-License-Identifier: MIT
#pragma once
// The part of the real-mode interrupt vector table our programs touch.
// A vector holds a handler entry and the context it runs with; code reads
// and replaces vectors directly, as DOS programs do.
#include <array>
#include <cstdint>

namespace platform::dos {

// Action codes a critical-error handler answers with.
enum class CriticalAction : uint8_t { ignore = 0, retry = 1, terminate = 2, fail = 3 };

// A critical-error (interrupt 24h) handler gets the device error code in its low byte.
using CriticalErrorEntry = CriticalAction (*)(void* context, uint16_t device_error);

struct InterruptVector {
  CriticalErrorEntry entry = nullptr;
  void* context = nullptr;
  friend bool operator==(const InterruptVector&, const InterruptVector&) = default;
};

constexpr uint8_t critical_error_interrupt = 0x24;

struct InterruptVectorTable {
  std::array<InterruptVector, 256> vector{};
};

}  // namespace platform::dos
