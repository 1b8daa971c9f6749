// SPDX-License-Identifier: MIT
#pragma once
// Packing a whole run of pixels into plane bytes at once: the same bytes as
// pack_group gives for each group of eight, built with whole-word or vector
// bit operations instead of bit texts, because the writers do it 8,000 times
// per picture.
#include <cstddef>
#include <cstdint>
#include <span>

#include "encode/vector_path.h"

namespace encode {

// `pixels` holds colour numbers 0..255, leftmost first; its size is a multiple
// of 8. Byte g of plane p goes to planes[p * plane_stride + g]: bit p of pixels
// 8g..8g+7, pixel 8g in bit 7. Only bits 0..3 of a colour count.
void pack_planar_row(std::span<const uint8_t> pixels, uint8_t* planes, std::size_t plane_stride);

// The same along a given path (one that vector_path_available allows); the
// one above takes chosen_vector_path().
void pack_planar_row(std::span<const uint8_t> pixels, uint8_t* planes, std::size_t plane_stride, VectorPath path);

}  // namespace encode
