// SPDX-License-Identifier: MIT
#pragma once
// The caller-owned working memory of gif_decode: 1,972 paragraphs, 16-byte
// aligned. The decoder clears the first 31,526 bytes and touches nothing past
// them. Its LZW string tables are not in here but its own (lzw_decoder.cpp).
#include <cstddef>
#include <cstdint>

namespace decoder {

#pragma pack(push, 1)
// The control block at the start of the workspace. Fields marked "kept" are
// stored from the file and not used further.
struct DecoderControlBlock {
  uint16_t read_position;  // 0: workspace offset of the next unread file-buffer byte
  uint16_t bytes_left;     // 2: valid bytes from the read position on
  uint16_t file_handle;    // 4
  uint8_t end_of_file;     // 6: 0xFF once a fill delivered no byte
  uint8_t unused_7;
  uint16_t screen_width;     // 8: logical screen width (kept)
  uint16_t screen_height;    // 10: logical screen height (kept)
  uint16_t colour_count;     // 12: 2..256
  uint16_t row_start;        // 14: row-buffer position of the image's left column
  uint16_t image_top;        // 16
  uint16_t image_width;      // 18
  uint16_t image_height;     // 20
  uint16_t row_end;          // 22: row start + image width
  uint16_t image_bottom;     // 24: top + height
  uint16_t row_write;        // 26: row write position
  uint16_t current_row;      // 28: in logical-screen rows
  int16_t origin_x;          // 30
  int16_t origin_y;          // 32
  int16_t clip_left;         // 34: normalised, inclusive
  int16_t clip_top;          // 36
  int16_t clip_right;        // 38
  int16_t clip_bottom;       // 40
  uint16_t colour_limit;     // 42: 16 or 256
  uint16_t row_writer;       // 44: which row writer serves the mode (0, 1, 2)
  uint16_t screen_offset;    // 46
  uint16_t bytes_per_row;    // 48
  int16_t screen_right;      // 50
  int16_t screen_bottom;     // 52
  uint16_t pixels_to_place;  // 54: pixels of the current row still to place (16-colour mode)
  uint8_t palette_kind;      // 56
  uint8_t unused_57;
  uint8_t palette_off;  // 58: low 8 bits of the argument
  uint8_t unused_59;
  uint8_t interlace_pass;  // 60: 0 for the first pass
  uint8_t unused_61;
  uint16_t interlace_step;   // 62: 8, 4 or 2
  uint8_t background_index;  // 64 (kept)
  uint8_t unused_65;
  uint8_t no_global_table;  // 66: 0xFF without a global colour table
  uint8_t unused_67;
  uint8_t interlaced;  // 68: 0xFF for an interlaced image
  uint8_t unused_69;
  uint16_t first_free_code;  // 70: restored by a clear code
  uint16_t unused_72;
  uint16_t initial_threshold;  // 74: restored by a clear code
  uint16_t next_free_code;     // 76: first_free..4096; 4096 = table full
  uint16_t previous_code;      // 78
  uint16_t first_pixel;        // 80: first pixel of the last string
  uint16_t initial_mask;       // 82: restored by a clear code
  uint8_t initial_width;       // 84: restored by a clear code
  uint8_t unused_85;
};
#pragma pack(pop)
static_assert(sizeof(DecoderControlBlock) == 86);
static_assert(offsetof(DecoderControlBlock, end_of_file) == 6);
static_assert(offsetof(DecoderControlBlock, origin_x) == 30);
static_assert(offsetof(DecoderControlBlock, clip_left) == 34);
static_assert(offsetof(DecoderControlBlock, colour_limit) == 42);
static_assert(offsetof(DecoderControlBlock, pixels_to_place) == 54);
static_assert(offsetof(DecoderControlBlock, palette_kind) == 56);
static_assert(offsetof(DecoderControlBlock, palette_off) == 58);
static_assert(offsetof(DecoderControlBlock, interlace_pass) == 60);
static_assert(offsetof(DecoderControlBlock, interlace_step) == 62);
static_assert(offsetof(DecoderControlBlock, background_index) == 64);
static_assert(offsetof(DecoderControlBlock, no_global_table) == 66);
static_assert(offsetof(DecoderControlBlock, interlaced) == 68);
static_assert(offsetof(DecoderControlBlock, first_free_code) == 70);
static_assert(offsetof(DecoderControlBlock, initial_threshold) == 74);
static_assert(offsetof(DecoderControlBlock, next_free_code) == 76);
static_assert(offsetof(DecoderControlBlock, previous_code) == 78);
static_assert(offsetof(DecoderControlBlock, first_pixel) == 80);
static_assert(offsetof(DecoderControlBlock, initial_mask) == 82);
static_assert(offsetof(DecoderControlBlock, initial_width) == 84);

constexpr std::size_t gif_workspace_bytes = 1972 * 16;  // 31,552
constexpr std::size_t gif_workspace_used = 31526;       // cleared by every decode

struct alignas(16) DecoderWorkspace {
  DecoderControlBlock control;  // 0
  uint8_t row_buffer[1536];     // 86: one byte per logical-screen column 0..1535
  // The code table's place. The decoder keeps its strings in tables of its
  // own, which write 8 pixels a step (lzw_decoder.cpp); these stay reserved
  // and cleared, so the layout callers reserve is unchanged.
  uint16_t suffix[4096];  // 1,622
  uint16_t prefix[4096];  // 9,814
  // Strings that reach a row's end are put together here, ending at its top,
  // then copied into the rows.
  uint8_t stack[4096];                                     // 18,006
  uint8_t unused_22102[128];                               // 22,102
  uint8_t palette[768];                                    // 22,230: global colour table, r g b per colour
  uint8_t unused_22998[15];                                // 22,998
  uint8_t carry_byte;                                      // 23,013: partly used data byte after a top-up
  uint8_t file_buffer[8192];                               // 23,014
  uint8_t staging[4][80];                                  // 31,206: plane staging rows, plane 0 first
  uint8_t tail[gif_workspace_bytes - gif_workspace_used];  // 31,526: not touched
};
static_assert(offsetof(DecoderWorkspace, row_buffer) == 86);
static_assert(offsetof(DecoderWorkspace, suffix) == 1622);
static_assert(offsetof(DecoderWorkspace, prefix) == 9814);
static_assert(offsetof(DecoderWorkspace, stack) == 18006);
static_assert(offsetof(DecoderWorkspace, palette) == 22230);
static_assert(offsetof(DecoderWorkspace, carry_byte) == 23013);
static_assert(offsetof(DecoderWorkspace, file_buffer) == 23014);
static_assert(offsetof(DecoderWorkspace, staging) == 31206);
static_assert(offsetof(DecoderWorkspace, tail) == gif_workspace_used);
static_assert(sizeof(DecoderWorkspace) == gif_workspace_bytes);

}  // namespace decoder
