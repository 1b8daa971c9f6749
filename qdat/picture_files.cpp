// SPDX-License-Identifier: MIT
#include "qdat/picture_files.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "encode/gif_writer.h"
#include "platform/dac_levels.h"

namespace qdat {
namespace {

constexpr uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger pictures are no picture for the game; the limit keeps a hostile header from asking for gigabytes.
constexpr uint32_t largest_png_side = 8192;
// The chunks libspng keeps whole (all but the picture's data, which it
// streams) are at most 1 MiB each and 16 MiB in all, inflated: a PLTE is 768
// bytes. A guard behind critical_chunks below, which leaves it little to see.
constexpr std::size_t largest_png_chunk = std::size_t{1} << 20;
constexpr std::size_t png_chunk_cache = std::size_t{16} << 20;

uint32_t big_endian_u32(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | uint32_t{at[3]};
}

// The file with its ancillary chunks left out (those whose type begins with a
// lower-case letter: text, colour profiles, Exif, ...). qdat reads none of
// them, and zTXt, iTXt and iCCP inflate: a few of them in a small file would
// ask libspng for gigabytes. Critical chunks stay, known or not, so libspng
// judges the picture as before; from a chunk whose length runs past the end
// on, the bytes are passed as they are, for libspng to refuse.
std::vector<uint8_t> critical_chunks(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> kept(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 8));
  std::size_t at = kept.size();
  while (at + 12 <= bytes.size()) {
    const uint64_t length = big_endian_u32(&bytes[at]);
    if (length > bytes.size() - at - 12) break;
    const std::size_t end = at + 12 + static_cast<std::size_t>(length);
    const bool ancillary = (bytes[at + 4] & 0x20) != 0;
    if (!ancillary)
      kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return kept;
}

struct SpngFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

PictureFormat sniff_format(const std::vector<uint8_t>& first_bytes) {
  if (first_bytes.size() >= 6 && std::memcmp(first_bytes.data(), "GIF", 3) == 0) return PictureFormat::gif;
  if (first_bytes.size() >= 8 && std::memcmp(first_bytes.data(), png_signature, 8) == 0) return PictureFormat::png;
  return PictureFormat::unknown;
}

EncodedFile encode_gif(const IndexedPicture& picture) {
  std::size_t colours = 2;
  while (colours < picture.palette.size() && colours < 256) colours *= 2;
  std::vector<encode::GifColour> table(colours);
  for (std::size_t k = 0; k < colours && k < picture.palette.size(); ++k) {
    table[k] = encode::gif_colour(picture.palette[k]);
  }
  encode::GifBytes file = encode::encode_gif(
      {.width = picture.width, .height = picture.height, .pixels = picture.pixels, .colours = table});
  return {std::move(file.bytes), std::move(file.error)};
}

EncodedFile encode_png(const IndexedPicture& picture) {
  std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return {{}, "no memory for the PNG encoder"};
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  // The fewest bits per pixel that hold every colour number: 4 for the game's 16 colours.
  const uint8_t highest = picture.pixels.empty() ? 0 : *std::max_element(picture.pixels.begin(), picture.pixels.end());
  const unsigned needed = std::max<std::size_t>({picture.palette.size(), std::size_t{highest} + 1, std::size_t{2}}) - 1;
  const unsigned depth = needed < 2 ? 1 : needed < 4 ? 2 : needed < 16 ? 4 : 8;
  const std::size_t row_bytes = (static_cast<std::size_t>(picture.width) * depth + 7) / 8;
  std::vector<uint8_t> packed(row_bytes * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * depth;
      packed[row_bytes * static_cast<std::size_t>(y) + bit / 8] |=
          static_cast<uint8_t>(picture.at(x, y) << (8 - depth - bit % 8));
    }
  }
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(picture.width);
  ihdr.height = static_cast<uint32_t>(picture.height);
  ihdr.bit_depth = static_cast<uint8_t>(depth);
  ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
  spng_plte plte{};
  plte.n_entries =
      static_cast<uint32_t>(picture.palette.empty() ? 1 : std::min<std::size_t>(picture.palette.size(), 256));
  for (std::size_t k = 0; k < picture.palette.size() && k < 256; ++k) {
    const platform::vga::DacRegister c = picture.palette[k];
    plte.entries[k] = {platform::vga::dac_level_to_8bit(c.red), platform::vga::dac_level_to_8bit(c.green),
                       platform::vga::dac_level_to_8bit(c.blue), 255};
  }
  int error = spng_set_ihdr(ctx.get(), &ihdr);
  if (error == 0) error = spng_set_plte(ctx.get(), &plte);
  if (error == 0) {
    error = spng_encode_image(ctx.get(), packed.data(), packed.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  }
  if (error != 0) return {{}, spng_strerror(error)};
  std::size_t length = 0;
  void* buffer = spng_get_png_buffer(ctx.get(), &length, &error);
  if (buffer == nullptr) return {{}, spng_strerror(error)};
  EncodedFile file;
  file.bytes.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
  std::free(buffer);
  return file;
}

DecodedPng decode_png(const std::vector<uint8_t>& bytes) {
  DecodedPng decoded;
  std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  if (!ctx) return {{}, "no memory for the PNG decoder"};
  spng_set_image_limits(ctx.get(), largest_png_side, largest_png_side);
  spng_set_chunk_limits(ctx.get(), largest_png_chunk, png_chunk_cache);
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
  spng_set_option(ctx.get(), SPNG_KEEP_UNKNOWN_CHUNKS, 0);
  const std::vector<uint8_t> critical = critical_chunks(bytes);
  spng_set_png_buffer(ctx.get(), critical.data(), critical.size());
  spng_ihdr ihdr{};
  if (int error = spng_get_ihdr(ctx.get(), &ihdr); error != 0) return {{}, spng_strerror(error)};
  if (ihdr.color_type != SPNG_COLOR_TYPE_INDEXED) {
    return {{}, "not an indexed-colour PNG (the game's pictures are colour numbers with a palette)"};
  }
  spng_plte plte{};
  if (int error = spng_get_plte(ctx.get(), &plte); error != 0) return {{}, spng_strerror(error)};
  std::size_t size = 0;
  if (int error = spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &size); error != 0)
    return {{}, spng_strerror(error)};
  std::vector<uint8_t> packed(size);
  if (int error = spng_decode_image(ctx.get(), packed.data(), packed.size(), SPNG_FMT_PNG, 0); error != 0) {
    return {{}, spng_strerror(error)};
  }

  IndexedPicture& picture = decoded.picture;
  picture.width = static_cast<int>(ihdr.width);
  picture.height = static_cast<int>(ihdr.height);
  picture.interlaced = ihdr.interlace_method != 0;
  for (uint32_t k = 0; k < plte.n_entries && k < 256; ++k) {
    picture.palette.push_back({platform::vga::dac_level_from_8bit(plte.entries[k].red),
                               platform::vga::dac_level_from_8bit(plte.entries[k].green),
                               platform::vga::dac_level_from_8bit(plte.entries[k].blue)});
  }
  // Rows of 1, 2 and 4 bits per pixel are packed, the leftmost pixel in the high bits.
  const unsigned depth = ihdr.bit_depth;
  const std::size_t row_bytes = (static_cast<std::size_t>(ihdr.width) * depth + 7) / 8;
  if (packed.size() < row_bytes * ihdr.height) return {{}, "the decoded picture is shorter than its header says"};
  picture.pixels.resize(static_cast<std::size_t>(ihdr.width) * ihdr.height);
  for (uint32_t y = 0; y < ihdr.height; ++y) {
    const uint8_t* row = packed.data() + row_bytes * y;
    for (uint32_t x = 0; x < ihdr.width; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * depth;
      const unsigned value = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1u);
      picture.pixels[static_cast<std::size_t>(y) * ihdr.width + x] = static_cast<uint8_t>(value);
    }
  }
  return decoded;
}

}  // namespace qdat
