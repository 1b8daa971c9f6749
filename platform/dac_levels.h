// SPDX-License-Identifier: MIT
#pragma once
// The VGA DAC's 6-bit colour levels and the 8-bit levels of picture files.
// The DAC's 63 is full brightness, so a level is widened by 255 / 63,
// rounded; the decoder narrows an 8-bit level by dropping its two low bits,
// which gives back the same 6-bit level for every widened value.
#include <cstdint>

namespace platform::vga {

// A 6-bit DAC level 0..63 as an 8-bit level 0..255, rounded.
constexpr uint8_t dac_level_to_8bit(uint8_t level) { return static_cast<uint8_t>((level * 255u + 31u) / 63u); }

// An 8-bit level as the DAC takes it: its top six bits.
constexpr uint8_t dac_level_from_8bit(uint8_t level) { return static_cast<uint8_t>(level >> 2); }

}  // namespace platform::vga
