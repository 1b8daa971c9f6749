// SPDX-License-Identifier: MIT
#pragma once
// Runs gif_decode on one file with one set of arguments and checks the rules
// every decode keeps, whatever the file holds: a result of 0 or -1 with a known
// reason, the critical-error vector put back, nothing written past the used
// part of the workspace or the palette copy, the colour count word and the
// copy written only for a file that got that far, the VGA registers left as
// the display mode leaves them, and the same outcome when the workspace is
// reused dirty. Memory faults are the sanitizers' to find.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_input.h"

// Empty when every rule held, else what broke.
std::string check_decode(const DecodeArguments& arguments, std::span<const uint8_t> file);
