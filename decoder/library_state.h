#pragma once
// The decoder's own state outside the workspace. It lives from one call to the
// next, which is why only one decode may run at a time.
#include <cstdint>

#include "platform/interrupt_vectors.h"

namespace gif {

struct LibraryState {
  int16_t last_error = 0;             // kept from the end of one decode to the start of the next
  dos::InterruptVector kept_handler;  // the critical-error handler in place before the call
  uint16_t critical_error = 0;        // device error recorded by our trap; 0 = none
};

LibraryState& library_state();

}  // namespace gif
