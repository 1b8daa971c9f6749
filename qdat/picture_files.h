// SPDX-License-Identifier: MIT
#pragma once
// GIF and PNG files of indexed pictures: written with giflib's encoder and
// libspng, PNG read with libspng. GIFs are read by our own decoder (see
// picture_loading.h). Colour levels are widened from the DAC's 6 bits to 8 on
// the way out and narrowed by dropping the two low bits on the way in, as
// the decoder does, so a written picture reads back with the same levels.
#include <cstdint>
#include <string>
#include <vector>

#include "qdat/indexed_picture.h"

namespace qdat {

enum class PictureFormat { gif, png, unknown };

// By the file's first bytes: "GIF" and three bytes of version (which our
// decoder, as it reads them, does not look at), or the PNG signature.
PictureFormat sniff_format(const std::vector<uint8_t>& first_bytes);

struct [[nodiscard]] EncodedFile {
  std::vector<uint8_t> bytes;
  std::string error;  // empty when encoded
};

// The palette is padded to a power of two of at least 2 entries for GIF.
EncodedFile encode_gif(const IndexedPicture& picture);
EncodedFile encode_png(const IndexedPicture& picture);

struct [[nodiscard]] DecodedPng {
  IndexedPicture picture;
  std::string error;  // empty when decoded; "not an indexed-colour PNG", ...
};

// Indexed-colour PNGs of 1, 2, 4 or 8 bits, interlaced or not.
DecodedPng decode_png(const std::vector<uint8_t>& bytes);

}  // namespace qdat
