#include "decoder/library_state.h"

namespace gif {

LibraryState& library_state() {
  static LibraryState state;
  return state;
}

}  // namespace gif
