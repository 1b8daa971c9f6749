// SPDX-License-Identifier: MIT
#include "decoder/critical_error_trap.h"

#include "decoder/library_state.h"

namespace decoder {
namespace {

// Entered by DOS in the middle of one of our file calls: it only records the
// code; the DOS call check reports it once the call returns.
platform::dos::CriticalAction record_critical_error(void* /*context*/, uint16_t device_error) {
  library_state().critical_error = device_error & 0xFF;
  return platform::dos::CriticalAction::fail;
}

}  // namespace

CriticalErrorTrap::CriticalErrorTrap(platform::dos::InterruptVectorTable& vectors) : vectors_(vectors) {
  platform::dos::InterruptVector& vector = vectors_.vector[platform::dos::critical_error_interrupt];
  library_state().kept_handler = vector;
  vector = {record_critical_error, nullptr};
}

CriticalErrorTrap::~CriticalErrorTrap() {
  vectors_.vector[platform::dos::critical_error_interrupt] = library_state().kept_handler;
}

}  // namespace decoder
