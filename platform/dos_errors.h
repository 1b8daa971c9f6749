// SPDX-License-Identifier: MIT
#pragma once
// How host failures (errno values) become DOS outcomes: most turn into an
// extended error code, device failures into a critical error with a device
// error code for the interrupt 24h handler.
#include <cstdint>

namespace platform::dos {

struct ErrnoOutcome {
  bool device_failure = false;  // true: goes through the critical-error vector
  uint16_t code = 0;            // extended error, or the device error when device_failure
};

// `device_error` is the device code a device failure reports for this kind of
// call (read fault for reads, write fault for writes, ...); ENXIO and ENODEV
// always report "drive not ready".
ErrnoOutcome outcome_for_errno(int error, uint16_t device_error);

}  // namespace platform::dos
