// SPDX-License-Identifier: MIT
#include "decoder/lzw_decoder.h"

#include <bit>
#include <cstring>

#include "decoder/file_buffer.h"
#include "decoder/row_output.h"
#include "decoder/sub_blocks.h"

namespace decoder {
namespace {

// Every code, and every count or limit of codes, in the code loop. A word
// wide, as the tables' indexes are: 32- or 16-bit codes would be widened
// again at their uses, for about 5% more instructions on photographs.
using Code = std::size_t;

constexpr Code table_size = 4096;  // codes 0..4095
constexpr uint32_t max_width = 12;
constexpr uint8_t min_code_size_low = 1;    // 0: one root, and the end code would be the first free one
constexpr uint8_t min_code_size_high = 11;  // above: the first free code lies past the table

// The code table. Each code's string is held in a form that writes 8 pixels
// a step, in tables of the decoder's own rather than the workspace's suffix
// and prefix tables, which are too small for it (their regions stay reserved,
// and cleared by every decode; callers reserve exactly the workspace):
// - `info`: the string's first pixel (bits 0..7), `mixed_bit` when it has more
//   than one colour, and its length - 1 (bits 16..27: 0..4,092, for 4096 - 4 + 1
//   pixels at most with the smallest code size). The clear and end codes hold
//   `no_string`, which no length test lets through.
// - `tail`: the string's last 1 to 8 pixels: those past its last whole group
//   of 8 counted from its start, or that group itself when the length is a
//   multiple of 8; in row order, zeros after them.
// - `link`: for strings of more than 8 pixels, the code whose string is this
//   one without its tail. Its own length is a multiple of 8, so every step
//   down the links writes 8 whole pixels.
// Codes from the next free one on are never looked up (they are refused or,
// for the next free code itself, made first), so a new table needs no clear.
// One decode at a time uses them, like the rest of the library's own state.
//
// A string of 19 pixels p0..p18 with code C, where C16 and C8 are codes of
// its first 16 and first 8 pixels (an entry is an older code's string and
// one pixel, so every prefix has a code). Each info also holds p0, and the
// mixed bit when its string has more than one colour.
//
//   code  length - 1  tail (bytes 0..7)                link
//   C     18          p16 p17 p18 0   0   0   0   0    C16: C without its 3
//   C16   15          p8  p9  p10 p11 p12 p13 p14 p15  C8: C16 without its 8
//   C8    7           p0  p1  p2  p3  p4  p5  p6  p7   never followed
//
// write_string stores C's tail (18 & ~7) = 16 pixels on, then one tail 8
// back for each link, so the zeros spill past the string's end:
//
//   out + 0          out + 8          out + 16
//   | p0 ... p7      | p8 ... p15     | p16 p17 p18 0 0 0 0 0
//     tail[C8]         tail[C16]        tail[C]
//     3rd store        2nd store        1st store
constexpr uint32_t mixed_bit = 1u << 8;  // set: more than one colour
constexpr uint32_t length_shift = 16;
constexpr uint32_t no_string = 0xFFFFFFFFu;
struct StringTables {
  uint64_t tail[table_size];
  uint32_t info[table_size];
  uint16_t link[table_size];  // codes 0..4095, kept in 16 bits to keep the table small
};
StringTables string_tables;

// Codes are packed least significant bit first: a loaded word is little-endian.
inline uint64_t le64(uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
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

// A tail's pixels, in row order.
inline uint8_t* tail_bytes(StringTables& strings, Code code) { return reinterpret_cast<uint8_t*>(strings.tail + code); }
// Stores eight pixels loaded as they lie in memory.
inline void store8(uint8_t* out, uint64_t pixels) { std::memcpy(out, &pixels, sizeof pixels); }

// Writes the string of `code`, of `length_m1` + 1 pixels, from `out` on: its
// tail first, at the string's last whole group of 8, then 8 pixels for each
// link down. Writes up to 7 bytes past the string.
[[gnu::always_inline]] inline void write_string(const StringTables& strings, uint8_t* out, Code code,
                                                uint32_t length_m1) {
  uint8_t* group = out + (length_m1 & ~7u);
  store8(group, strings.tail[code]);
  while (group != out) {
    group -= 8;
    code = strings.link[code];
    store8(group, strings.tail[code]);
  }
}

// The row being filled.
struct RowCursor {
  uint8_t* write;  // row_start..row_end-1
  uint32_t room;   // row_end - 1 - write: pixels that fit without completing the row
};

// The slow way for a string: the one that reaches the row end, or lacks the
// bytes past it that the fast writes spill into. It is written into the
// decode stack (or filled, for one colour) and copied into the rows, handing
// over every row it completes.
class StackPath {
 public:
  explicit StackPath(DecodeContext& ctx)
      : ctx_(ctx),
        row_start_(ctx.workspace.row_buffer + ctx.control().row_start),
        row_end_(ctx.workspace.row_buffer + ctx.control().row_end) {}

  uint8_t* row_start() const { return row_start_; }
  uint32_t full_room() const { return static_cast<uint32_t>(row_end_ - row_start_ - 1); }

  // Puts the string of `code`, whose entry `info` is made; true when the row
  // output said the decode may stop.
  [[gnu::noinline]] bool put(RowCursor& row, Code code, uint32_t info) {
    const uint32_t length_m1 = info >> length_shift;
    if (!(info & mixed_bit)) return fill(row, static_cast<uint8_t>(info), length_m1 + 1u);
    // Groups of 8 end at the stack's top: the last one may hold up to 7
    // bytes past the string.
    uint8_t* const string = stack_top() - (length_m1 & ~7u) - 8;
    write_string(string_tables, string, code, length_m1);
    return copy(row, string, length_m1 + 1u);
  }

  // Puts one pixel that completes the row.
  [[gnu::noinline]] bool put_last_pixel(RowCursor& row, uint32_t pixel) {
    *row.write = static_cast<uint8_t>(pixel);
    return hand_over(row);
  }

 private:
  // A string holds at most 4096 - 4 + 1 pixels, so its groups of 8 fill at
  // most the stack's 4,096 bytes.
  static_assert(((table_size - 4) & ~7u) + 8 <= sizeof(DecoderWorkspace::stack));
  uint8_t* stack_top() { return ctx_.workspace.stack + sizeof(ctx_.workspace.stack); }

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
  const Code first_free = control.first_free_code;  // 4..2050
  const Code clear_code = first_free - 2;
  const Code end_code = first_free - 1;
  StringTables& strings = string_tables;
  StackPath stack_path(ctx);

  for (Code root = 0; root < clear_code; ++root) {
    strings.info[root] = static_cast<uint32_t>(root);  // one pixel: length - 1 is 0
    strings.tail[root] = 0;
    tail_bytes(strings, root)[0] = static_cast<uint8_t>(root);
  }
  strings.info[clear_code] = strings.info[end_code] = no_string;

  // Code bits taken from the data but not yet used, lowest first. Above the
  // bit_count valid bits lie either zeros or the low bits of the bytes from
  // `position` on (left by a whole-word load), so OR-ing those bytes in again
  // at bit_count is harmless.
  uint64_t bits = 0;
  uint32_t bit_count = 0;                           // 0..63 valid bits in `bits`
  uint8_t* position = block.position;               // next data byte not yet in `bits`
  uint8_t* block_end = position + block.available;  // end of the sub-block's data
  DataEnd data_end = block.end;
  Status read_status = block.status;

  // Strings are written in groups of 8, which may spill up to 7 bytes past
  // their end. Past the row end that is harmless while the row buffer goes
  // on; a row that ends within 7 bytes of it leaves the fast path 6 pixels
  // early instead.
  const int32_t spill_guard = control.row_end + 7u <= sizeof ws.row_buffer ? 0 : 6;
  uint8_t* row_write = stack_path.row_start();  // row_start..row_end-1
  // Pixels the fast path may write without completing the row: row_end - 1 -
  // row_write - spill_guard, below 0 near the end of a row.
  int32_t fast_room = static_cast<int32_t>(stack_path.full_room()) - spill_guard;
  // The slow paths work on a copy of the row cursor.
  auto slow_row = [&]() { return RowCursor{row_write, static_cast<uint32_t>(fast_room + spill_guard)}; };
  auto take_row = [&](const RowCursor& row) {
    row_write = row.write;
    fast_room = static_cast<int32_t>(row.room) - spill_guard;
  };

  uint32_t width = 0;           // 2..12
  Code mask = 0;                // 2^width - 1
  Code step_at = 0;             // 2^width - 1: the table step is simple while next_free is below this
  Code next_free = first_free;  // first_free..4096; 4096 = table full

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
      case DataEnd::terminator:
        return status_ok;
      case DataEnd::read_failed:
        return read_status;
      default:
        return {GIF_END_OF_FILE};
    }
  };
  // The entry of the next free code (below 4096): the previous string, then `pixel`.
  auto add_entry = [&](Code previous, uint32_t entry, uint32_t pixel) {
    const uint32_t tail_length = (entry >> length_shift) & 7;             // pixels past the last group of 8, less 1
    const uint64_t kept = tail_length == 0 ? 0 : strings.tail[previous];  // none when a group starts
    strings.info[next_free] = entry;
    // One store: a tail stored in two parts (the kept bytes, then the
    // pixel) could not be loaded until both had landed, and the next free
    // code, which is often the very next one read, loads it at once.
    const uint32_t pixel_byte = std::endian::native == std::endian::little ? tail_length : 7 - tail_length;
    strings.tail[next_free] = kept | uint64_t{pixel} << (8 * pixel_byte);
    strings.link[next_free] = static_cast<uint16_t>(tail_length == 0 ? previous : strings.link[previous]);
  };

  Code code = 0;
  for (;;) {
    // After a clear code, and at the start of the data: the table is empty,
    // so the code must be a root (or another clear code, or the end).
    width = control.initial_width;
    mask = control.initial_mask;
    next_free = first_free;
    do {
      if (bit_count < width && !refill()) return ran_out();
      code = static_cast<Code>(bits) & mask;
      bits >>= width;
      bit_count -= width;
    } while (code == clear_code);
    if (code == end_code) return status_ok;
    if (code > clear_code) return {GIF_BAD_CODE};
    if (fast_room + spill_guard == 0) {
      RowCursor row = slow_row();
      if (stack_path.put_last_pixel(row, static_cast<uint32_t>(code))) return status_ok;
      take_row(row);
    } else {
      *row_write++ = static_cast<uint8_t>(code);
      --fast_room;
    }
    // With a minimum code size of 1 the first free code, 4, already is the
    // threshold: the width grows right after the first code, as it does for
    // every size once the next free code reaches the threshold.
    if (next_free == mask + 1) {
      ++width;
      mask = mask * 2 + 1;
    }
    step_at = mask;
    Code previous = code;                         // the last code, a string's
    uint32_t previous_info = strings.info[code];  // and its entry

    for (;;) {
      if (bit_count < width && !refill()) return ran_out();
      code = static_cast<Code>(bits) & mask;
      bits >>= width;
      bit_count -= width;

      // The entry for the next free code: the last string, then the first
      // pixel of this one. For the next free code itself that pixel is the
      // last string's own first one, and the entry is the code's own.
      // A clear or end code makes one too (with pixel 0xFF, from no_string),
      // which spares the common path a test, and it is harmless: after a
      // clear code the table starts again at the first free code, so that
      // entry lies at or past the next free one and is made anew before any
      // code may look it up, and the width it may have grown starts again
      // too; after the end code nothing more is read.
      if (code > next_free) [[unlikely]]
        return {GIF_BAD_CODE};
      const bool known = code < next_free;
      uint32_t info = known ? strings.info[code] : previous_info;
      const uint32_t pixel = info & 0xFF;
      // One colour if the last string was and this pixel is its colour.
      const uint32_t differs = pixel != (previous_info & 0xFF);
      const uint32_t entry = (previous_info + (1u << length_shift)) | differs << 8;
      static_assert(mixed_bit == 1u << 8);
      if (next_free < step_at) [[likely]] {
        add_entry(previous, entry, pixel);
        ++next_free;
        if (!known) info = entry;
      } else if (next_free < table_size) {
        add_entry(previous, entry, pixel);
        if (!known) info = entry;
        if (++next_free == mask + 1 && width < max_width) {
          ++width;
          mask = mask * 2 + 1;
          step_at = mask;
        }
      }

      const uint32_t length_m1 = info >> length_shift;  // the clear and end codes: far more than any room
      if (static_cast<int32_t>(length_m1) < fast_room) [[likely]] {
        // The string ends before the row does.
        if (length_m1 < 8) {
          store8(row_write, strings.tail[code]);
        } else if (!(info & mixed_bit)) {
          fill_pixels(row_write, info & 0xFF, length_m1 + 1);
        } else {
          write_string(strings, row_write, code, length_m1);
        }
        row_write += length_m1 + 1;
        fast_room -= static_cast<int32_t>(length_m1 + 1);
      } else {
        if (code == clear_code) break;
        if (code == end_code) return status_ok;
        // A string that reaches the row end: through the stack.
        RowCursor row = slow_row();
        const bool stop = stack_path.put(row, code, info);
        take_row(row);
        if (stop) return status_ok;
      }
      previous = code;
      previous_info = info;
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

}  // namespace decoder
