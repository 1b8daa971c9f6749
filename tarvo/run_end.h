// SPDX-License-Identifier: MIT
#pragma once
// How a run of tarvo ends (see platform/run_end.h): status 0 when MOVING.DAT
// was built, 1 when input ended or MOVING.DAT was not written, 130 for Ctrl+C
// at a prompt.
#include "platform/run_end.h"

namespace tarvo {

using platform::console::RunEnd;
inline constexpr platform::console::RunEnds ends{"tarvo"};

}  // namespace tarvo
