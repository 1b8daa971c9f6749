// SPDX-License-Identifier: MIT
#pragma once
// Decodes the first image's LZW data into rows of the row buffer and hands
// each finished row to the row output. Starts at the minimum code size byte.
#include "decoder/decode_context.h"

namespace decoder {

Status decode_image(DecodeContext& ctx);

}  // namespace decoder
