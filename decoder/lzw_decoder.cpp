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
constexpr uint8_t min_code_size_low = 2;    // below: no room for codes beyond clear and end
constexpr uint8_t min_code_size_high = 11;  // above: the first free code lies past the table
// The high byte of a suffix entry holds the length of the code's string up to
// this value, which stands for this many pixels or more.
constexpr uint32_t long_string = 255;

// Codes are packed least significant bit first: a loaded word is little-endian.
inline uint64_t le64(uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
  return word;
}

// Sets the starting parameters that every clear code restores.
void set_code_parameters(DecoderControlBlock& control, uint8_t min_code_size) {
  control.initial_width = static_cast<uint8_t>(min_code_size + 1);
  control.initial_threshold = static_cast<uint16_t>(1u << control.initial_width);
  control.initial_mask = static_cast<uint16_t>(control.initial_threshold - 1);
  control.first_free_code = static_cast<uint16_t>((1u << min_code_size) + 2);
  control.next_free_code = control.first_free_code;
}

// The code loop. Hot state lives in locals; the control block holds only the
// starting parameters that a clear code restores.
Status run_codes(DecodeContext& ctx, SubBlock block) {
  DecoderControlBlock& control = ctx.control();
  DecoderWorkspace& ws = ctx.workspace;
  uint8_t* const base = ctx.bytes();

  const uint32_t first_free = control.first_free_code;  // 6..2050
  const uint32_t clear_code = first_free - 2;
  const uint32_t end_code = first_free - 1;
  uint16_t* const suffix = ws.suffix;
  uint16_t* const prefix = ws.prefix;  // the preceding code's suffix-table position (its index)
  // Strings are written backward from the stack's top. Every table code's
  // prefix is a smaller code, so a string holds at most 4096 - first_free + 1
  // pixels, plus one for a code equal to the next free code: never more than
  // the stack's 4,096 bytes.
  uint8_t* const stack_top = base + offsetof(DecoderWorkspace, stack) + sizeof(ws.stack);
  static_assert(table_size - 6 + 2 <= sizeof(DecoderWorkspace::stack));
  // Whole 8-byte moves may write past a string's end, but never past this.
  uint8_t* const row_buffer_limit = ws.row_buffer + row_buffer_size;

  uint8_t* const row_start = ws.row_buffer + control.row_start;
  uint8_t* const row_end = ws.row_buffer + control.row_end;
  uint8_t* row_write = row_start;  // row_start..row_end-1 between codes

  uint8_t* position = block.position;  // next data byte not yet in `bits`
  uint32_t available = block.available;  // 0..255 data bytes left in the sub-block
  DataEnd data_end = block.end;
  Status read_status = block.status;
  // Code bits taken from the data but not yet used, lowest first. Above the
  // bit_count valid bits lie either zeros or the low bits of the bytes from
  // `position` on (left by a whole-word load), so OR-ing those bytes in again
  // at bit_count is harmless.
  uint64_t bits = 0;
  uint32_t bit_count = 0;  // 0..63 valid bits in `bits`

  uint32_t width = 0;      // 3..12
  uint32_t mask = 0;       // 2^width - 1
  uint32_t threshold = 0;  // 2^width: the width grows when next_free reaches it
  uint32_t next_free = 0;  // first_free..4096; 4096 = table full
  uint32_t previous = 0;   // the previous code: a root or a table code
  uint32_t first_pixel = 0;  // first pixel (root code) of the last string

  // Tops `bits` up to at least `width` bits; false when the data ran out first.
  // While 8 or more bytes of the sub-block remain, one 64-bit load takes 6 or
  // 7 whole bytes and leaves at least one, so the sub-block's last byte is
  // always taken singly, when a code needs it, and the next count byte is
  // reached exactly when the byte-wise reader would reach it.
  auto refill = [&]() -> bool {
    if (available >= 8) {
      uint64_t word;
      std::memcpy(&word, position, sizeof word);
      bits |= le64(word) << bit_count;
      const uint32_t taken = 7 - (bit_count >> 3);  // bit_count 0..11: 7 or 6 bytes
      position += taken;
      available -= taken;
      bit_count |= 56;  // bit_count + 8 * taken
      return true;
    }
    while (bit_count < width) {
      if (available == 0) return false;
      bits |= static_cast<uint64_t>(*position++) << bit_count;
      bit_count += 8;
      if (--available == 0) {
        const SubBlock next = finish_sub_block(ctx, position, data_end);
        position = next.position;
        available = next.available;
        data_end = next.end;
        read_status = next.status;
        if (data_end == DataEnd::read_failed) return false;
      }
    }
    return true;
  };
  // Takes one code of the current width; false when the data ran out first.
  auto read_code = [&](uint32_t& code) -> bool {
    if (bit_count < width && !refill()) return false;
    code = static_cast<uint32_t>(bits) & mask;
    bits >>= width;
    bit_count -= width;
    return true;
  };
  auto ran_out = [&]() -> Status {
    switch (data_end) {
      case DataEnd::terminator: return status_ok;
      case DataEnd::read_failed: return read_status;
      default: return {GIF_END_OF_FILE};
    }
  };
  // Puts the row out when it is full; true when the decode may stop.
  auto row_filled = [&]() -> bool {
    if (row_write != row_end) return false;
    row_write = row_start;
    return hand_over_row(ctx);
  };

  // Copies the string from `sp` up to the stack's top into the row, handing
  // over every row it fills; true when the decode may stop.
  auto copy_from_stack = [&](const uint8_t* source) -> bool {
    auto length = static_cast<std::size_t>(stack_top - source);
    for (;;) {
      const auto room = static_cast<std::size_t>(row_end - row_write);
      if (length < room) {
        if (static_cast<std::size_t>(row_buffer_limit - row_write) >= length + 8) {
          for (std::size_t i = 0; i < length; i += 8) std::memcpy(row_write + i, source + i, 8);
        } else {
          std::memcpy(row_write, source, length);
        }
        row_write += length;
        return false;
      }
      std::memcpy(row_write, source, room);
      source += room;
      length -= room;
      row_write = row_end;
      if (row_filled()) return true;
      if (length == 0) return false;
    }
  };
  // Pushes the string of `walk` onto the stack below `sp`; returns its new
  // bottom. Roots are told apart by being below the first free code.
  auto expand = [&](uint8_t* sp, uint32_t walk) -> uint8_t* {
    while (walk >= first_free) {
      *--sp = static_cast<uint8_t>(suffix[walk]);
      walk = prefix[walk];
    }
    *--sp = static_cast<uint8_t>(walk);
    first_pixel = walk;
    return sp;
  };

  // Roots get entries too, so every code below the next free one except the
  // clear and end codes (length 0) says how long its string is.
  for (uint32_t root = 0; root < clear_code; ++root) suffix[root] = static_cast<uint16_t>(root & 0xFF) | 1 << 8;
  suffix[clear_code] = suffix[end_code] = 0;

  uint32_t code = 0;
  for (;;) {
    // After a clear code, and at the start of the data: the table is empty,
    // so the code must be a root (or another clear code, or the end).
    width = control.initial_width;
    mask = control.initial_mask;
    threshold = control.initial_threshold;
    next_free = first_free;
    do {
      if (!read_code(code)) return ran_out();
    } while (code == clear_code);
    if (code == end_code) return status_ok;
    if (code > clear_code) return {GIF_BAD_CODE};
    *row_write++ = static_cast<uint8_t>(code);
    if (row_filled()) return status_ok;
    previous = first_pixel = code;
    uint32_t previous_length = 1;  // 1..254: the previous string's length, capped at 254

    for (;;) {
      if (!read_code(code)) return ran_out();
      uint32_t length;  // of this code's string, capped at 254 once known
      if (code < next_free) {
        length = suffix[code] >> 8;  // 1..255 (255: 255 or more); 0 for the clear and end codes
        const auto room = static_cast<uint32_t>(row_end - row_write);  // 1..1536
        const uint32_t limit = room < long_string ? room : long_string;
        if (length - 1 < limit - 1) {
          // The string ends before the row does: it goes straight into the
          // row, last pixel first, along the prefix links.
          uint8_t* out = row_write + length - 1;
          uint32_t walk = code;
          while (out != row_write) {
            *out-- = static_cast<uint8_t>(suffix[walk]);
            walk = prefix[walk];
          }
          *out = static_cast<uint8_t>(walk);
          first_pixel = walk;
          row_write += length;
        } else if (length == 0) {
          if (code == clear_code) break;
          return status_ok;  // the end code
        } else {
          // A long string, or one that reaches the row end: through the stack.
          uint8_t* sp = expand(stack_top, code);
          length = static_cast<uint32_t>(stack_top - sp);
          if (copy_from_stack(sp)) return status_ok;
        }
      } else {
        if (code > next_free) return {GIF_BAD_CODE};
        // The previous string followed by its own first pixel.
        uint8_t* sp = stack_top;
        *--sp = static_cast<uint8_t>(first_pixel);
        sp = expand(sp, previous);
        length = static_cast<uint32_t>(stack_top - sp);
        if (copy_from_stack(sp)) return status_ok;
      }
      if (next_free < table_size) {
        prefix[next_free] = static_cast<uint16_t>(previous);
        suffix[next_free] = static_cast<uint16_t>((first_pixel & 0xFF) | (previous_length + 1) << 8);
        if (++next_free == threshold && width < max_width) {
          ++width;
          threshold <<= 1;
          mask = mask * 2 + 1;
        }
      }
      previous = code;
      previous_length = length < long_string ? length : long_string - 1;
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
