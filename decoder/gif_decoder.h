// SPDX-License-Identifier: MIT
#pragma once
// The GIF decoder library: decodes the first image of a GIF file straight into
// video memory, clipped to a window, in one of three display modes, and
// programs the display palette from the file's global colour table.
//
// It allocates nothing: its working memory is the caller's DecoderWorkspace,
// apart from its LZW string tables, fixed tables of the library's own (56 KiB)
// that hold each string in a form written 8 pixels a step. Besides them it
// keeps a little state of its own (the last error code, the critical-error
// handler it replaced, the critical-error code it recorded). Both are why one
// decode may run at a time.
#include <cstdint>

#include "decoder/decoder_workspace.h"
#include "platform/machine.h"

namespace decoder {

// Result codes kept as the last error code.
enum GifError : int16_t {
  GIF_OK = 0,
  GIF_END_OF_FILE = -1,       // a byte was needed beyond the end of the file
  GIF_BAD_CODE = -2,          // an LZW code above the next free table entry
  GIF_NOT_GIF = -3,           // the file does not begin with "GIF"
  GIF_TOO_MANY_COLOURS = -4,  // more colours than the display mode can show
  GIF_UNSUPPORTED = -5,       // no image, an image past column 1,535, a local colour table, ...
  GIF_BAD_MODE = -6,          // display_mode above 2
  GIF_BAD_PALETTE_KIND = -7,  // palette_kind above 1, or 0 with a 256-colour mode
  // 1..255: a device error code from the critical-error handler.
  GIF_DOS_ERROR_BASE = 100,  // 100 + n: a DOS file call failed with extended error n
};

// The workspace size in 16-byte paragraphs: always 1,972.
uint16_t gif_workspace_paragraphs();

// The detailed code of the last decode; it keeps its value until the next gif_decode.
int16_t gif_last_error();

// Decodes `name` onto `machine`'s video memory. Returns 0 on success (or when
// the clip window, clamped to the screen, leaves nothing to draw: the file is
// then not opened), -1 on failure with the reason in gif_last_error(). Every
// combination of the geometry arguments is safe.
//
// palette_off: only its low 8 bits count; nonzero there leaves the display
// palette alone (0x100 programs it like 0).
// palette_copy: null, or a buffer of 3 bytes per colour that receives the
// global colour table as it stands in the file. colour_count: receives the
// colour count (negated when there is no global table); null: not written.
// A null workspace fails with GIF_UNSUPPORTED; a null name is an empty one.
//
// Malformed pictures are refused or ended, never guessed at:
// - an image of width or height 0, and a minimum code size outside 1..11
//   (0 leaves a single root; above 11 the first free code lies past the
//   4,096-entry table), fail with GIF_UNSUPPORTED; the palette has been
//   programmed by the time the code size is read. With size 1 the first
//   free code (4) is already the threshold, so codes grow to 3 bits right
//   after the first 2-bit code, as other decoders read them;
// - a zero-length sub-block before the end code ends the image as the end
//   code would; the code reader never takes bytes past the current
//   sub-block, and a file that ends inside the data fails with
//   GIF_END_OF_FILE only once another data byte is needed;
// - the code after a clear code must be a root: another clear code is read
//   as a clear code, the end code ends the image, any other code from the
//   clear code up fails with GIF_BAD_CODE;
// - data that do not begin with a clear code are read as if they did (the
//   first code is a root pixel and adds no table entry);
// - no string can outgrow the 4,096-byte stack: every table entry's prefix
//   is a smaller code, so strings are at most 4,093 pixels long (a root and
//   one more for each of the 4,092 entries of the smallest code size);
// - in display mode 0 a row is cut after 80 whole bytes and a partial one
//   (at most 654 pixels), which is all the staging rows hold;
// - rows of a malformed file beyond the image keep going down (interlaced:
//   below the image, two apart) but stop growing once they can never be seen.
// Row and column arithmetic is done without 16-bit wrap, so an image placed
// past row 32,767 stays invisible rather than reappearing at the top.
//
// A failed close sets the last error even after a failed decode, and leaves
// the result alone: 0 after a good decode.
int16_t gif_decode(platform::Machine& machine, DecoderWorkspace* workspace, const char* name, uint16_t display_mode,
                   uint16_t screen_offset, uint16_t bytes_per_row, int16_t screen_right, int16_t screen_bottom,
                   int16_t clip_left, int16_t clip_top, int16_t clip_right, int16_t clip_bottom, int16_t origin_x,
                   int16_t origin_y, uint16_t palette_kind, uint16_t palette_off, uint8_t* palette_copy,
                   int16_t* colour_count);

// After a decode, mostly one that failed: true when every row of the image
// that lands on a screen row from `first_row` to `last_row` (inclusive) was
// drawn before the decode ended (where the clip window shows it); screen rows
// the image does not cover count as drawn. False when the decode did not
// reach the image data. Like the last error, it keeps until the next decode.
// A picture cut off after its last row, or missing only its end code, fails
// with GIF_END_OF_FILE yet has all its rows complete.
bool gif_rows_complete(int16_t first_row, int16_t last_row);

// A short English reason for users: "file not found", "not a GIF file", ...
const char* gif_describe_error(int16_t code);

}  // namespace decoder
