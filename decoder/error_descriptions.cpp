// SPDX-License-Identifier: MIT
#include "decoder/gif_decoder.h"

#include <cstdio>
#include "platform/dos_files.h"

namespace decoder {

namespace {

// Turns a result code into a short English text. The decoder's own codes, zero and negative, are
// looked up in a fixed table first. Codes above 100 then go to the platform's DOS error texts, and
// smaller positive ones are formatted with the help of the device-error table.
struct Description {
  int16_t code;
  const char* text;
};

constexpr Description descriptions[] = {
    {GIF_OK, "no error"},
    {GIF_END_OF_FILE, "unexpected end of file"},
    {GIF_BAD_CODE, "bad LZW code"},
    {GIF_NOT_GIF, "not a GIF file"},
    {GIF_TOO_MANY_COLOURS, "too many colours for this display mode"},
    {GIF_UNSUPPORTED, "unsupported picture: no image, a local colour table or wider than 1,536 pixels"},
    {GIF_BAD_MODE, "unknown display mode"},
    {GIF_BAD_PALETTE_KIND, "unknown palette kind for this display mode"},
};

// Device error codes a critical-error handler receives.
constexpr Description device_errors[] = {
    {1, "unknown unit"},         {2, "drive not ready"}, {3, "unknown command"},    {4, "disk data error"},
    {5, "bad request"},          {6, "disk seek error"}, {7, "unknown media type"}, {8, "sector not found"},
    {9, "printer out of paper"}, {10, "write fault"},    {11, "read fault"},        {12, "general failure"},
};

}  // namespace

const char* gif_describe_error(int16_t code) {
  for (const Description& d : descriptions) {
    if (d.code == code) return d.text;
  }
  // Code 102 asks for the text of extended error 2; 100 itself is not above the base and goes on
  // to the device branch.
  if (code > GIF_DOS_ERROR_BASE)
    return platform::dos::describe_extended_error(static_cast<uint16_t>(code - GIF_DOS_ERROR_BASE));
  // Device errors read "disk error N (what)"; that text stays valid until the next call.
  static thread_local char device_text[64];
  // Codes 1 to 100 get here: 2 gives "disk error 2 (drive not ready)", while a number absent from
  // the table, say 20, keeps the general words.
  if (code > 0 && code < 256) {
    const char* what = "device error";
    for (const Description& d : device_errors) {
      if (d.code == code) what = d.text;
    }
    std::snprintf(device_text, sizeof device_text, "disk error %d (%s)", code, what);
    return device_text;
  }
  return "unknown error";
}

}  // namespace decoder
