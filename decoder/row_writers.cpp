// SPDX-License-Identifier: MIT
#include "decoder/row_writers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace decoder {
namespace {

uint16_t row_address(const DecoderControlBlock& control, int32_t y) {
  return static_cast<uint16_t>(static_cast<uint32_t>(y) * control.bytes_per_row + control.screen_offset);
}

// Mode 1: one block per row, split where it wraps past the window's end.
void write_linear256(DecodeContext& ctx, int32_t y, int32_t x, const uint8_t* pixels, int32_t count) {
  auto& window = ctx.machine.vga.linear;
  const uint16_t address = static_cast<uint16_t>(row_address(ctx.control(), y) + x);
  const auto size = static_cast<std::size_t>(count);
  const std::size_t before_wrap = window.size() - address;
  if (size <= before_wrap) [[likely]] {
    std::memcpy(window.data() + address, pixels, size);
    return;
  }
  std::memcpy(window.data() + address, pixels, before_wrap);
  std::memcpy(window.data(), pixels + before_wrap, size - before_wrap);
}

// Mode 2: column x lives in plane x mod 4 at row address + x / 4. Each plane
// is selected once and takes every fourth pixel.
void write_unchained256(DecodeContext& ctx, int32_t y, int32_t x, const uint8_t* pixels, int32_t count) {
  platform::vga::VgaAdapter& vga = ctx.machine.vga;
  uint16_t address = static_cast<uint16_t>(row_address(ctx.control(), y) + x / 4);
  unsigned plane = static_cast<unsigned>(x % 4);
  const int32_t planes = std::min<int32_t>(count, 4);
  for (int32_t k = 0; k < planes; ++k) {
    vga.set_map_mask(static_cast<uint8_t>(1u << plane));
    vga.planar_write_run(address, pixels + k, static_cast<std::size_t>((count - k + 3) / 4), 4);
    if (++plane == 4) {
      plane = 0;
      ++address;
    }
  }
}

// Byte p of spread[v] is bit p of colour v: shifting these in pixel by pixel
// sorts eight pixels into four plane bytes at once, the first in bit 7.
constexpr std::array<uint32_t, 16> spread = [] {
  std::array<uint32_t, 16> table{};
  for (uint32_t v = 0; v < 16; ++v) {
    for (uint32_t p = 0; p < 4; ++p) table[v] |= ((v >> p) & 1u) << (8 * p);
  }
  return table;
}();

uint8_t plane_byte(uint32_t planes, unsigned p) { return static_cast<uint8_t>(planes >> (8 * p)); }

// Eight pixels, the first in the lowest byte.
uint64_t load_group(const uint8_t* pixels) {
  uint64_t group;
  std::memcpy(&group, pixels, sizeof group);
  if constexpr (std::endian::native == std::endian::big) group = __builtin_bswap64(group);
  return group;
}

// Bit p of each of eight pixels gathered into one plane byte, the first pixel
// in bit 7: the multiplier moves the bit of byte i to bit 63 - i, and no two
// partial products share a bit, so nothing carries.
uint8_t plane_bits(uint64_t group, unsigned p) {
  return static_cast<uint8_t>(((group >> p) & 0x0101010101010101u) * 0x8040201008040201u >> 56);
}

// A byte that the row covers only partly: the latches keep the other pixels.
void write_partial_byte(platform::vga::VgaAdapter& vga, uint16_t address, const uint8_t* pixels, int32_t count,
                        unsigned first_bit) {
  uint32_t planes = 0;
  uint8_t bits = 0;
  for (int32_t i = 0; i < count; ++i) {
    const unsigned bit = first_bit - static_cast<unsigned>(i);
    planes |= spread[pixels[i] & 15] << bit;
    bits = static_cast<uint8_t>(bits | 1u << bit);
  }
  vga.set_bit_mask(bits);
  (void)vga.planar_read(address);  // loads the latches
  for (unsigned p = 0; p < 4; ++p) {
    vga.set_map_mask(static_cast<uint8_t>(1u << p));
    vga.planar_write(address, plane_byte(planes, p));
  }
  vga.set_bit_mask(0xFF);
}

// Mode 0: partial leading byte, whole bytes sorted into the staging rows and
// written plane by plane, partial trailing byte; the map mask ends at 0x0F.
void write_planar16(DecodeContext& ctx, int32_t y, int32_t x, const uint8_t* pixels, int32_t count) {
  platform::vga::VgaAdapter& vga = ctx.machine.vga;
  DecoderControlBlock& control = ctx.control();
  uint16_t address = static_cast<uint16_t>(row_address(control, y) + x / 8);
  const auto lead_offset = static_cast<unsigned>(x % 8);

  if (lead_offset != 0) {
    const int32_t lead = std::min<int32_t>(count, 8 - static_cast<int32_t>(lead_offset));
    write_partial_byte(vga, address, pixels, lead, 7 - lead_offset);
    pixels += lead;
    count -= lead;
    ++address;
  }
  // A row is cut after 80 whole bytes and a partial one: the staging rows
  // hold no more, and a 16-colour screen is no wider than 640 pixels.
  count = std::min(count, planar16_max_whole_bytes * 8 + 7);
  control.pixels_to_place = static_cast<uint16_t>(count);

  const int32_t whole = count / 8;
  if (whole > 0) {
    auto& staging = ctx.workspace.staging;
    auto sort_group = [&](int32_t g) {
      const uint64_t group = load_group(pixels + 8 * g);
      for (unsigned p = 0; p < 4; ++p) staging[p][g] = plane_bits(group, p);
    };
    int32_t g = 0;
    for (; g + 2 <= whole; g += 2) {  // sixteen pixels per pass
      sort_group(g);
      sort_group(g + 1);
    }
    if (g < whole) sort_group(g);
    for (unsigned p = 0; p < 4; ++p) {
      vga.set_map_mask(static_cast<uint8_t>(1u << p));
      vga.planar_write_run(address, staging[p], static_cast<std::size_t>(whole));
    }
    address = static_cast<uint16_t>(address + whole);
    pixels += 8 * whole;
    count -= 8 * whole;
  }
  if (count > 0) write_partial_byte(vga, address, pixels, count, 7);
  control.pixels_to_place = 0;
  vga.set_map_mask(0x0F);
}

constexpr RowWriter writers[3] = {write_planar16, write_linear256, write_unchained256};

}  // namespace

RowWriter row_writer(uint16_t display_mode) { return writers[display_mode]; }

}  // namespace decoder
