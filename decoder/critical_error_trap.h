// SPDX-License-Identifier: MIT
#pragma once
// While a decode runs, our own handler serves the critical-error interrupt
// (24h): it records the device error and tells DOS to fail the call, so the
// user never sees an "Abort, Retry, Fail?" prompt. The trap puts the previous
// handler back when it goes out of scope, on every return path.
#include "platform/interrupt_vectors.h"

namespace decoder {

class CriticalErrorTrap {
 public:
  explicit CriticalErrorTrap(platform::dos::InterruptVectorTable& vectors);
  ~CriticalErrorTrap();
  CriticalErrorTrap(const CriticalErrorTrap&) = delete;
  CriticalErrorTrap& operator=(const CriticalErrorTrap&) = delete;

 private:
  platform::dos::InterruptVectorTable& vectors_;
};

}  // namespace decoder
