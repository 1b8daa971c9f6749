#include "decoder/lzw_decoder.h"

#include <bit>
#include <cstring>

#include "decoder/file_buffer.h"
#include "decoder/row_output.h"
#include "decoder/sub_blocks.h"

namespace gif {
namespace {

constexpr uint32_t table_size = 4096;  // codes 0..4095
constexpr uint32_t max_width = 12;
constexpr uint8_t min_code_size_low = 1;    // 0: one root, and the end code would be the first free one
constexpr uint8_t min_code_size_high = 11;  // above: the first free code lies past the table

// A suffix entry holds the last pixel of its code's string in the low byte
// and the string's length in the high byte: 1..255 pixels, 0 for longer
// strings and for codes that stand for no string (clear, end, unused).
constexpr uint32_t long_string = 255;
// Strings of one colour are filled instead of walked. The decoder's own table
// (not the workspace, whose prefix entries keep their links) holds, for each
// code, the length of its string when that string is one colour, else 0:
// 1 for roots, up to 4,093 (4096 - 4 + 1 with the smallest code size). Longer
// entries are marked when their string is first written: four equal pixels,
// or one pixel more of the colour of a marked prefix, so the strings of a run
// are marked one after another as the run grows. Strings of 2 or 3 pixels are
// never marked. One decode at a time uses it, like the rest of the library's
// own state.
uint16_t one_colour_length[4096];  // 0..4093
constexpr unsigned pixel_byte = std::endian::native == std::endian::little ? 0 : 1;

// Completes a suffix entry with its pixel.
inline void set_pixel(uint16_t* suffix, uint32_t code, uint32_t pixel) {
  reinterpret_cast<uint8_t*>(suffix + code)[pixel_byte] = static_cast<uint8_t>(pixel);
}
// Starts one with its length (256 and more: 0) and a guess at its pixel, in
// one store: the next code is often this one, and a load of two bytes
// stored apart would wait for both.
inline void start_entry(uint16_t* suffix, uint32_t code, uint32_t pixel, uint32_t length) {
  suffix[code] = static_cast<uint16_t>(pixel | (length & 0xFF) << 8);
}

// Codes are packed least significant bit first: a loaded word is little-endian.
inline uint64_t le64(uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
  return word;
}
// Pixels in a register, first lowest, stored in row order.
inline uint32_t le32(uint32_t word) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap32(word);
  return word;
}

// Sixteen pixels of one colour, stored at once.
typedef uint8_t Pixels16 __attribute__((vector_size(16)));

// Writes `count` (1 or more) pixels of one colour from `out` on, in stores
// of up to 16 bytes that stay within them (the last ones overlap): a call to
// memset would cost the code loop its registers.
[[gnu::always_inline]] inline void fill_pixels(uint8_t* out, uint32_t pixel, std::size_t count) {
  if (count >= 16) {
    const Pixels16 sixteen = Pixels16{} + static_cast<uint8_t>(pixel);
    uint8_t* const last = out + count - 16;
    while (out + 16 < last) {
      std::memcpy(out, &sixteen, 16);
      std::memcpy(out + 16, &sixteen, 16);
      out += 32;
    }
    if (out < last) std::memcpy(out, &sixteen, 16);
    std::memcpy(last, &sixteen, 16);
    return;
  }
  const uint64_t word = pixel * 0x0101010101010101u;
  if (count >= 8) {
    std::memcpy(out, &word, 8);
    std::memcpy(out + count - 8, &word, 8);
  } else if (count >= 4) {
    std::memcpy(out, &word, 4);
    std::memcpy(out + count - 4, &word, 4);
  } else {
    out[0] = out[count - 1] = out[count / 2] = static_cast<uint8_t>(pixel);
  }
}

// Sets the starting parameters that every clear code restores.
void set_code_parameters(DecoderControlBlock& control, uint8_t min_code_size) {
  control.initial_width = static_cast<uint8_t>(min_code_size + 1);
  control.initial_threshold = static_cast<uint16_t>(1u << control.initial_width);
  control.initial_mask = static_cast<uint16_t>(control.initial_threshold - 1);
  control.first_free_code = static_cast<uint16_t>((1u << min_code_size) + 2);
  control.next_free_code = control.first_free_code;
}

// The byte-wise part of the code reader, for the last bytes of a sub-block.
struct ByteSource {
  uint64_t bits;       // see run_codes
  uint32_t bit_count;  // 0..19
  uint8_t* position;   // next data byte not yet in `bits`
  uint32_t available;  // 0..255 data bytes left in the sub-block
  DataEnd end;         // what comes once they are taken
  Status status;       // the failed read, for DataEnd::read_failed
};

// Takes single bytes until `width` bits are gathered, moving on to the next
// sub-block when one ends; false when the data ran out first.
[[gnu::noinline]] bool take_bytes(DecodeContext& ctx, ByteSource& source, uint32_t width) {
  while (source.bit_count < width) {
    if (source.available == 0) return false;
    source.bits |= static_cast<uint64_t>(*source.position++) << source.bit_count;
    source.bit_count += 8;
    if (--source.available == 0) {
      const SubBlock next = finish_sub_block(ctx, source.position, source.end);
      source.position = next.position;
      source.available = next.available;
      source.end = next.end;
      source.status = next.status;
      if (source.end == DataEnd::read_failed) return false;
    }
  }
  return true;
}

// The row being filled.
struct RowCursor {
  uint8_t* write;  // row_start..row_end-1
  uint32_t room;   // row_end - 1 - write: pixels that fit without completing the row
};

// What a string put through the stack leaves for the table. Handed back
// through a reference: returned in registers it was put together in memory
// and read back as one word, which waits for the stores.
struct StackedString {
  uint32_t length;       // capped at 255 (for 255 or more)
  uint32_t first_pixel;  // its first pixel
  bool stop;             // the row output said the decode may stop
};

// The slow way for a string: expanded onto the decode stack down to a root
// or a string of one colour, then filled and copied forward into the rows,
// handing over every row it completes. Takes the strings of 255 pixels or
// more and those that reach the row end.
class StackPath {
 public:
  explicit StackPath(DecodeContext& ctx)
      : ctx_(ctx),
        row_start_(ctx.workspace.row_buffer + ctx.control().row_start),
        row_end_(ctx.workspace.row_buffer + ctx.control().row_end) {}

  uint8_t* row_start() const { return row_start_; }
  uint32_t full_room() const { return static_cast<uint32_t>(row_end_ - row_start_ - 1); }

  // Puts the string of `code`, a code up to the next free one.
  [[gnu::noinline]] void put(RowCursor& row, uint32_t code, StackedString& string) {
    DecoderWorkspace& ws = ctx_.workspace;
    uint8_t* sp = stack_top();
    uint32_t walk = code;
    std::size_t fill;
    while ((fill = one_colour_length[walk]) == 0) {
      *--sp = static_cast<uint8_t>(ws.suffix[walk]);
      walk = ws.prefix[walk];
    }
    // The string is `fill` pixels of one colour, then the stacked ones.
    const uint32_t first_pixel = ws.suffix[walk] & 0xFF;
    if (fill == 1) {  // a root
      *--sp = static_cast<uint8_t>(first_pixel);
      fill = 0;
    }
    const auto stacked = static_cast<std::size_t>(stack_top() - sp);
    const std::size_t length = fill + stacked;
    if (stacked > 0 && length >= 4 && one_colour(sp, stacked, first_pixel)) {
      one_colour_length[code] = static_cast<uint16_t>(length);
    }
    const bool stop = (fill > 0 && this->fill(row, static_cast<uint8_t>(first_pixel), fill)) || copy(row, sp, stacked);
    string.length = length < long_string ? static_cast<uint32_t>(length) : long_string;
    string.first_pixel = first_pixel;
    string.stop = stop;
  }

  // Puts one pixel that completes the row.
  [[gnu::noinline]] bool put_last_pixel(RowCursor& row, uint32_t pixel) {
    *row.write = static_cast<uint8_t>(pixel);
    return hand_over(row);
  }

 private:
  // Every table code's prefix is a smaller code, so a string holds at most
  // 4096 - first_free + 1 pixels: never more than the stack's 4,096 bytes.
  static_assert(table_size - 4 + 1 <= sizeof(DecoderWorkspace::stack));
  uint8_t* stack_top() { return ctx_.workspace.stack + sizeof(ctx_.workspace.stack); }

  // Whether the `count` bytes from `bytes` are all `pixel`.
  static bool one_colour(const uint8_t* bytes, std::size_t count, uint32_t pixel) {
    for (std::size_t i = 0; i < count; ++i) {
      if (bytes[i] != pixel) return false;
    }
    return true;
  }

  // Like copy, for `length` pixels of one colour.
  bool fill(RowCursor& row, uint8_t pixel, std::size_t length) {
    for (;;) {
      const std::size_t room = row.room + 1u;  // up to the row end
      if (length < room) {
        std::memset(row.write, pixel, length);
        row.write += length;
        row.room -= static_cast<uint32_t>(length);
        return false;
      }
      std::memset(row.write, pixel, room);
      length -= room;
      if (hand_over(row)) return true;
      if (length == 0) return false;
    }
  }

  bool copy(RowCursor& row, const uint8_t* source, std::size_t length) {
    for (;;) {
      const std::size_t room = row.room + 1u;  // up to the row end
      if (length < room) {
        std::memcpy(row.write, source, length);
        row.write += length;
        row.room -= static_cast<uint32_t>(length);
        return false;
      }
      std::memcpy(row.write, source, room);
      source += room;
      length -= room;
      if (hand_over(row)) return true;
      if (length == 0) return false;
    }
  }

  bool hand_over(RowCursor& row) {
    row.write = row_start_;
    row.room = full_room();
    return hand_over_row(ctx_);
  }

  DecodeContext& ctx_;
  uint8_t* const row_start_;
  uint8_t* const row_end_;
};

// The code loop. Hot state lives in locals that nothing takes the address
// of; the slow paths get copies and hand back what changed.
Status run_codes(DecodeContext& ctx, SubBlock block) {
  const DecoderControlBlock& control = ctx.control();
  DecoderWorkspace& ws = ctx.workspace;
  const uint32_t first_free = control.first_free_code;  // 4..2050
  const uint32_t clear_code = first_free - 2;
  const uint32_t end_code = first_free - 1;
  uint16_t* const suffix = ws.suffix;  // pixel and length, see long_string
  uint16_t* const prefix = ws.prefix;  // the preceding code's suffix-table position (its index)
  StackPath stack_path(ctx);

  // Table invariants between codes:
  // - every code below next_free has its full entry; roots have length 1;
  // - the entry of next_free itself (while below 4096) has its prefix (the
  //   previous code), its length, and as pixel the previous string's first
  //   pixel. That guess is right if the next code is next_free itself (the
  //   previous string followed by its own first pixel), so that code needs
  //   no case of its own; any other code overwrites it;
  // - entries above next_free have length 0, so codes above the next free
  //   one fall out of the fast paths with the clear and end codes.
  for (uint32_t root = 0; root < clear_code; ++root) {
    suffix[root] = static_cast<uint16_t>((root & 0xFF) | 1u << 8);
    one_colour_length[root] = 1;
  }
  std::memset(one_colour_length + clear_code, 0, (table_size - clear_code) * sizeof *one_colour_length);
  suffix[clear_code] = suffix[end_code] = 0;

  // Code bits taken from the data but not yet used, lowest first. Above the
  // bit_count valid bits lie either zeros or the low bits of the bytes from
  // `position` on (left by a whole-word load), so OR-ing those bytes in again
  // at bit_count is harmless.
  uint64_t bits = 0;
  uint32_t bit_count = 0;                 // 0..63 valid bits in `bits`
  uint8_t* position = block.position;     // next data byte not yet in `bits`
  uint8_t* block_end = position + block.available;  // end of the sub-block's data
  DataEnd data_end = block.end;
  Status read_status = block.status;

  uint8_t* row_write = stack_path.row_start();  // row_start..row_end-1
  uint32_t row_room = stack_path.full_room();   // row_end - 1 - row_write
  // The slow paths work on a copy of the row cursor.
  auto put_string = [&](uint32_t walk) -> StackedString {
    RowCursor row{row_write, row_room};
    StackedString string;
    stack_path.put(row, walk, string);
    row_write = row.write;
    row_room = row.room;
    return string;
  };

  uint32_t width = 0;      // 2..12
  uint32_t mask = 0;       // 2^width - 1
  uint32_t threshold = 0;  // 2^width: the width grows when next_free reaches it
  uint32_t next_free = first_free;  // first_free..4096; 4096 = table full

  // Tops `bits` up to at least `width` bits; false when the data ran out.
  // While 8 or more bytes of the sub-block remain, one 64-bit load takes 6 or
  // 7 whole bytes and leaves at least one, so the sub-block's last byte is
  // always taken singly, when a code needs it, and the next count byte is
  // reached exactly when the byte-wise reader would reach it.
  auto refill = [&]() -> bool {
    if (block_end - position >= 8) [[likely]] {
      uint64_t word;
      std::memcpy(&word, position, sizeof word);
      bits |= le64(word) << bit_count;
      position += 7 - (bit_count >> 3);  // bit_count 0..11: 7 or 6 bytes
      bit_count |= 56;                   // bit_count + 8 * those bytes
      return true;
    }
    ByteSource source{bits, bit_count, position, static_cast<uint32_t>(block_end - position), data_end, read_status};
    const bool ok = take_bytes(ctx, source, width);
    bits = source.bits;
    bit_count = source.bit_count;
    position = source.position;
    block_end = position + source.available;
    data_end = source.end;
    read_status = source.status;
    return ok;
  };
  auto ran_out = [&]() -> Status {
    switch (data_end) {
      case DataEnd::terminator: return status_ok;
      case DataEnd::read_failed: return read_status;
      default: return {GIF_END_OF_FILE};
    }
  };

  uint32_t code = 0;
  for (;;) {
    // After a clear code, and at the start of the data: the table is empty,
    // so the code must be a root (or another clear code, or the end).
    if (next_free > first_free) {
      // Entries of the last table, and the half-made one after it, go.
      const uint32_t last = next_free < table_size ? next_free : table_size - 1;
      std::memset(suffix + first_free, 0, (last + 1 - first_free) * sizeof *suffix);
      std::memset(one_colour_length + first_free, 0, (last + 1 - first_free) * sizeof *one_colour_length);
    }
    width = control.initial_width;
    mask = control.initial_mask;
    threshold = control.initial_threshold;
    next_free = first_free;
    do {
      if (bit_count < width && !refill()) return ran_out();
      code = static_cast<uint32_t>(bits) & mask;
      bits >>= width;
      bit_count -= width;
    } while (code == clear_code);
    if (code == end_code) return status_ok;
    if (code > clear_code) return {GIF_BAD_CODE};
    if (row_room == 0) {
      RowCursor row{row_write, row_room};
      if (stack_path.put_last_pixel(row, code)) return status_ok;
      row_write = row.write;
      row_room = row.room;
    } else {
      *row_write++ = static_cast<uint8_t>(code);
      --row_room;
    }
    uint32_t first_pixel = code & 0xFF;  // first pixel of the last string
    prefix[next_free] = static_cast<uint16_t>(code);
    suffix[next_free] = static_cast<uint16_t>(first_pixel | 2u << 8);
    // With a minimum code size of 1 the first free code, 4, already is the
    // threshold: the width grows right after the first code, as it does for
    // every size once the next free code reaches the threshold.
    if (next_free == threshold) {
      ++width;
      threshold <<= 1;
      mask = mask * 2 + 1;
    }
    uint32_t step_at = threshold - 1;  // the table step is simple while next_free is below this

    for (;;) {
      if (bit_count < width && !refill()) return ran_out();
      code = static_cast<uint32_t>(bits) & mask;
      bits >>= width;
      bit_count -= width;

      const uint32_t entry = suffix[code];
      uint32_t length = entry >> 8;  // 1..255; 0 = long, clear, end or above next_free
      if (length - 1 < 3 && row_room >= 3) [[likely]] {
        // Strings of 1 to 3 pixels, most of any picture's, without a branch:
        // the last three pixels along the prefix links, shifted down past
        // the ones before the string. For shorter strings the walk passes
        // through the root's own entry (its pixel) and prefix 0, whose
        // pixels are shifted out; the entry's length byte lands past the
        // string. One 4-byte store; row_room >= 3 keeps it inside the row.
        const uint32_t link = prefix[code];
        const auto* link_entry = reinterpret_cast<const uint8_t*>(suffix + link);
        const auto* link_prefix = reinterpret_cast<const uint8_t*>(prefix + link);
        const uint32_t pixels = entry << 16 | uint32_t{link_entry[pixel_byte]} << 8 | link_prefix[pixel_byte];
        const uint32_t string = pixels >> (24 - 8 * length);
        const uint32_t word = le32(string);
        std::memcpy(row_write, &word, sizeof word);
        first_pixel = string & 0xFF;
        row_write += length;
        row_room -= length;
      } else if (length - 1 < row_room) {
        // Longer strings that end before the row does: a fill for one
        // colour, else straight into the row, last pixel first, along the
        // prefix links down to the root.
        if (one_colour_length[code] != 0) {
          first_pixel = entry & 0xFF;
          fill_pixels(row_write, first_pixel, length);
        } else if (length <= 8 && row_room >= 7) {
          // Up to 8 pixels without a branch, like the short strings: eight
          // pixels along the links, those before the string shifted out.
          uint64_t pixels = entry & 0xFF;
          uint32_t walk = prefix[code];
          for (int step = 1; step < 8; ++step) {
            pixels = pixels << 8 | (suffix[walk] & 0xFF);
            walk = prefix[walk];
          }
          // The string's last pixel is the top byte; its first goes lowest.
          const uint32_t past = 8 * (8 - length);
          pixels >>= past;
          const uint64_t word = le64(pixels);
          std::memcpy(row_write, &word, sizeof word);
          first_pixel = static_cast<uint32_t>(pixels) & 0xFF;
          if (pixels == (first_pixel * 0x0101010101010101u) >> past) {
            one_colour_length[code] = static_cast<uint16_t>(length);
          }
        } else {
          // Longer ones walk down to a root or a string of one colour, and
          // fill the rest with its pixel.
          uint8_t* out = row_write + length - 1;
          uint32_t walk = code;
          do {
            *out-- = static_cast<uint8_t>(suffix[walk]);
            walk = prefix[walk];
          } while (one_colour_length[walk] == 0);
          first_pixel = suffix[walk] & 0xFF;
          const auto rest = static_cast<std::size_t>(out - row_write) + 1;
          fill_pixels(row_write, first_pixel, rest);
          // One more pixel of a marked string's colour: marked too.
          if (rest == length - 1 && (entry & 0xFF) == first_pixel) {
            one_colour_length[code] = static_cast<uint16_t>(length);
          }
        }
        row_write += length;
        row_room -= length;
      } else {
        if (code > next_free) return {GIF_BAD_CODE};
        if (code == clear_code) break;
        if (code == end_code) return status_ok;
        // A long string, or one that reaches the row end: through the stack.
        const StackedString string = put_string(code);
        if (string.stop) return status_ok;
        length = string.length;
        first_pixel = string.first_pixel & 0xFF;
      }
      // Completes the next free code's entry and starts the one after it. A
      // string of 255 pixels or more makes the next one long: length 0.
      if (next_free < step_at) [[likely]] {
        set_pixel(suffix, next_free, first_pixel);
        ++next_free;
        prefix[next_free] = static_cast<uint16_t>(code);
        start_entry(suffix, next_free, first_pixel, length + 1);
      } else if (next_free < table_size) {
        set_pixel(suffix, next_free, first_pixel);
        if (++next_free == threshold && width < max_width) {
          ++width;
          threshold <<= 1;
          mask = mask * 2 + 1;
          step_at = threshold - 1;
        }
        if (next_free < table_size) {
          prefix[next_free] = static_cast<uint16_t>(code);
          start_entry(suffix, next_free, first_pixel, length + 1);
        }
      }
    }
  }
}

}  // namespace

Status decode_image(DecodeContext& ctx) {
  DecoderControlBlock& control = ctx.control();
  uint8_t min_code_size = 0;
  Status status = take_byte(ctx, min_code_size);
  if (!status.ok()) return status;
  if (min_code_size < min_code_size_low || min_code_size > min_code_size_high) return {GIF_UNSUPPORTED};
  set_code_parameters(control, min_code_size);

  ctx.current_row = control.image_top;
  control.current_row = control.image_top;
  control.row_write = control.row_start;

  uint8_t count = 0;
  status = take_byte(ctx, count);
  if (!status.ok()) return status;
  if (count == 0) return status_ok;  // no data at all: nothing to draw
  return run_codes(ctx, start_sub_block(ctx, count));
}

}  // namespace gif
