// SPDX-License-Identifier: MIT
#pragma once
// One run of tarvo from the title to the closing title line: five answers,
// the graphics screen with the sheet palette, MOVING.DAT built from the three
// pictures, the bell and a key, the text screen again.
#include "tarvo/run_end.h"

namespace tarvo {

struct TarvoContext;

// It never ends the program itself; main does, with the status given here.
[[nodiscard]] RunEnd run_tarvo(TarvoContext& context);

}  // namespace tarvo
