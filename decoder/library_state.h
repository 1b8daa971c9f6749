// SPDX-License-Identifier: MIT
#pragma once
// The decoder's own state outside the workspace. It lives from one call to the
// next, which is why only one decode may run at a time.
#include <cstdint>

#include "platform/interrupt_vectors.h"

namespace decoder {

// How far the last decode got through the image's rows, for gif_rows_complete.
struct RowProgress {
  bool image_data = false;  // the decode reached the image data (a code size was accepted)
  int32_t top = 0;          // image rows top..bottom-1, in logical-screen rows
  int32_t bottom = 0;
  int32_t origin_y = 0;
  bool interlaced = false;
  uint8_t pass = 0;      // 0..3, the interlace pass the decode ended in
  int32_t next_row = 0;  // the row the decode would have handed over next
};

struct LibraryState {
  int16_t last_error = 0;                       // kept from the end of one decode to the start of the next
  platform::dos::InterruptVector kept_handler;  // the critical-error handler in place before the call
  uint16_t critical_error = 0;                  // device error recorded by our trap; 0 = none
  RowProgress rows;                             // of the last decode, kept like last_error
};

LibraryState& library_state();

}  // namespace decoder
