// SPDX-License-Identifier: MIT
#pragma once
// A .DAT file as the pictures it holds, in the target's palette: one
// 320 x 200 picture for a full-screen file, three for MOVING.DAT, and for
// FIXED.DAT the 320 x 200 picture with the strip's two bands where pixbake
// reads them, or the 640 x 16 strip itself.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "encode/targets.h"
#include "qdat/indexed_picture.h"

namespace qdat {

// The target's sixteen colours.
std::vector<platform::vga::DacRegister> target_palette(const encode::Target& target);

// `bytes` must be target.file_bytes long.
std::vector<IndexedPicture> dat_pictures(const encode::Target& target, std::span<const uint8_t> bytes, bool strip);

// "'FOO.DAT' is 1234 bytes, MENU.DAT holds 32000", or empty when the size is right.
std::string dat_size_problem(const std::string& name, const encode::Target& target, std::size_t size);

}  // namespace qdat
