// SPDX-License-Identifier: MIT
#pragma once
// Builds GIF files byte by byte for tests: a least-significant-bit-first code
// packer, sub-block framing, a plain LZW encoder, and the file around them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gif_test {

using Bytes = std::vector<uint8_t>;

// Packs codes least significant bit first, as GIF image data does.
class BitPacker {
 public:
  void put(uint32_t code, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
      if (bit_ == 0) bytes_.push_back(0);
      if (code >> i & 1u) bytes_.back() = static_cast<uint8_t>(bytes_.back() | 1u << bit_);
      bit_ = (bit_ + 1) % 8;
    }
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  unsigned bit_ = 0;
};

// One code and the width it is packed with.
struct Code {
  uint32_t value;
  unsigned width;
};

inline Bytes pack(const std::vector<Code>& codes) {
  BitPacker packer;
  for (const Code& c : codes) packer.put(c.value, c.width);
  return packer.bytes();
}

// Frames data as sub-blocks of `block` bytes (the last may be shorter),
// followed by the zero-length terminator unless `terminate` is false.
inline Bytes sub_blocks(const Bytes& data, std::size_t block = 255, bool terminate = true) {
  Bytes out;
  for (std::size_t at = 0; at < data.size(); at += block) {
    const std::size_t n = std::min(block, data.size() - at);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  if (terminate) out.push_back(0);
  return out;
}

// Tracks the code width the decoder reads with: it grows once the decoder's
// next free code reaches 2^width, up to 12 bits.
class WidthTracker {
 public:
  explicit WidthTracker(unsigned min_code_size) : min_(min_code_size) { clear(); }
  unsigned width() const { return width_; }
  uint32_t next_free() const { return next_free_; }
  void clear() {
    width_ = min_ + 1;
    next_free_ = (1u << min_) + 2;
    after_clear_ = true;
  }
  // After the decoder has taken a code other than clear or end.
  void took_code() {
    if (after_clear_) {
      // No entry is added, but with minimum code size 1 the first free
      // code (4) already is the threshold.
      after_clear_ = false;
      if (next_free_ == (1u << width_)) ++width_;
      return;
    }
    if (next_free_ < 4096 && ++next_free_ == (1u << width_) && width_ < 12) ++width_;
  }

 private:
  unsigned min_;
  unsigned width_ = 0;
  uint32_t next_free_ = 0;
  bool after_clear_ = true;
};

// How the LZW encoder goes on once its table is full.
enum class FullTable {
  // A clear code where the next entry would not fit, one code after the
  // table filled: the decoder's table is full too when the clear comes.
  clear_on_next_entry,
  // A clear code right after the code that fills the encoder's table.
  clear_at_once,
  // No clear code: the table stays full and every later code is 12 bits.
  stays_full,
};

struct LzwOptions {
  bool clear_first = true;  // a clear code before the first pixel
  FullTable full_table = FullTable::clear_on_next_entry;
  bool end_code = true;  // false: the data stops after the last pixel, as in a file cut off there
};

// A greedy LZW encoder, the code width stepping where the decoder's does.
// Returns the packed bytes, not yet framed in sub-blocks.
Bytes lzw_encode(const Bytes& pixels, unsigned min_code_size, const LzwOptions& options);

// A clear code first, a clear code whenever the table is full (when
// `clear_when_full`), the end code last (unless `end_code` is false).
inline Bytes lzw_encode(const Bytes& pixels, unsigned min_code_size, bool clear_when_full = true,
                        bool end_code = true) {
  return lzw_encode(pixels, min_code_size,
                    {true, clear_when_full ? FullTable::clear_on_next_entry : FullTable::stays_full, end_code});
}

// The pieces of a GIF file; `make` assembles them.
struct GifFile {
  std::string signature = "GIF89a";
  uint16_t screen_width = 0;  // 0: the image's width and height
  uint16_t screen_height = 0;
  bool global_table = true;
  unsigned table_size_field = 1;  // colours = 2^(field + 1)
  Bytes table;                    // empty: a grey ramp of the right size
  uint8_t background = 0;
  Bytes before_image;  // extension blocks, as bytes
  uint16_t left = 0, top = 0, width = 1, height = 1;
  uint8_t image_flags = 0;  // 0x80 local table, 0x40 interlaced
  Bytes local_table;
  uint8_t min_code_size = 2;
  Bytes data;  // framed sub-blocks, terminator included
  Bytes after_data = {0x3B};

  Bytes make() const {
    Bytes out(signature.begin(), signature.end());
    auto word = [&out](uint16_t v) {
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
    };
    word(screen_width ? screen_width : static_cast<uint16_t>(left + width));
    word(screen_height ? screen_height : static_cast<uint16_t>(top + height));
    out.push_back(static_cast<uint8_t>((global_table ? 0x80 : 0) | (table_size_field & 7)));
    out.push_back(background);
    out.push_back(0);  // aspect
    if (global_table) {
      const std::size_t colours = 2u << (table_size_field & 7);
      Bytes t = table;
      for (std::size_t i = t.size(); i < 3 * colours; ++i) t.push_back(static_cast<uint8_t>(i / 3 * 255 / colours));
      out.insert(out.end(), t.begin(), t.end());
    }
    out.insert(out.end(), before_image.begin(), before_image.end());
    out.push_back(0x2C);
    word(left);
    word(top);
    word(width);
    word(height);
    out.push_back(image_flags);
    out.insert(out.end(), local_table.begin(), local_table.end());
    out.push_back(min_code_size);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), after_data.begin(), after_data.end());
    return out;
  }
};

// An image of `pixels` (width x height, row-major) with its own LZW data.
inline GifFile image_of(const Bytes& pixels, uint16_t width, uint16_t height, unsigned min_code_size = 8) {
  GifFile gif;
  gif.width = width;
  gif.height = height;
  gif.table_size_field = min_code_size >= 8 ? 7 : min_code_size - 1;
  gif.min_code_size = static_cast<uint8_t>(min_code_size);
  gif.data = sub_blocks(lzw_encode(pixels, min_code_size));
  return gif;
}

}  // namespace gif_test
