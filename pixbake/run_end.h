// SPDX-License-Identifier: MIT
#pragma once
// How a run of pixbake ends (see platform/run_end.h).
#include "platform/run_end.h"

namespace pixbake {

using platform::console::RunEnd;
inline constexpr platform::console::RunEnds ends{"pixbake"};

}  // namespace pixbake
