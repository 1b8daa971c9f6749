// SPDX-License-Identifier: MIT
#pragma once
// A target's sixteen colours in the palette files paint programs read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vga_adapter.h"

namespace qdat {

// "gpl" (GIMP), "act" (Adobe colour table), "pal" (JASC) or "hex" (one
// "#RRGGBB" a line); nullopt for another format name.
std::optional<std::vector<uint8_t>> palette_file(std::string_view format, std::string_view title,
                                                 const std::vector<platform::vga::DacRegister>& colours);

}  // namespace qdat
