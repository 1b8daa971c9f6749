// SPDX-License-Identifier: MIT
#pragma once
// Packing eight neighbouring pixels into their four plane bytes through bit
// texts, one group at a time: the literal form of what pack_planar_row does
// for whole rows, kept for the tests to compare it with.
#include <array>
#include <cstdint>

namespace encode::reference {

using PixelGroup = std::array<float, 8>;    // colour numbers, leftmost pixel first
using PlaneBytes = std::array<uint8_t, 4>;  // plane 0 (bit value 1) .. plane 3 (bit value 8)

// Byte p holds bit p of each colour, the leftmost pixel in bit 7. Only bits
// 0..3 of a colour count: 17 packs like 1, 255 like 15.
PlaneBytes pack_group(const PixelGroup& colours);

}  // namespace encode::reference
