// SPDX-License-Identifier: MIT
#pragma once
// Reads a GIF file from its signature to the first image descriptor: the
// logical screen, the global colour table (into the workspace's palette
// buffer), skipped extensions, and the image's placement and flags.
#include "decoder/decode_context.h"

namespace decoder {

Status parse_header(DecodeContext& ctx);

}  // namespace decoder
