// SPDX-License-Identifier: MIT
#include "decoder/library_state.h"

namespace decoder {

LibraryState& library_state() {
  static LibraryState state;
  return state;
}

}  // namespace decoder
