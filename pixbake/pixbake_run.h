// SPDX-License-Identifier: MIT
#pragma once
// One run of pixbake after start-up: the course the command tail selects.
#include <string_view>

#include "pixbake/run_end.h"

namespace pixbake {

struct PixbakeContext;

// `tail` is the command tail as the system handed it over (not yet normalised).
[[nodiscard]] RunEnd run_pixbake(PixbakeContext& context, std::string_view tail);

}  // namespace pixbake
