// SPDX-License-Identifier: MIT
#include "host/printable_name.h"

#include <cstdint>

namespace host {
namespace {

// Makes a name printable by copying ordinary ASCII and valid UTF-8 unchanged and writing control
// characters and invalid bytes as a backslash and three octal digits. printable_name walks the
// bytes, utf8_length judges each sequence that starts outside ASCII, and append_escaped splits a
// byte into 2, 3 and 3 bits, so 0x1B becomes \033.
void append_escaped(std::string& out, unsigned char byte) {
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

// The length of the valid UTF-8 sequence at `at`, or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  uint32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    // 0x80 to 0xC1 are continuation bytes or could only begin overlong forms; above 0xF4 values
    // pass U+10FFFF.
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Indexed by length: E0 80 AF decodes to 0x2F, below 0x800, so it is refused as overlong.
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string printable_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const unsigned char byte = static_cast<unsigned char>(name[at]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        append_escaped(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    const std::size_t length = utf8_length(name, at);
    // U+0080..U+009F are control characters too (0x9B starts a sequence on some terminals).
    const bool c1_control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[at + 1]) < 0xA0;
    if (length == 0 || c1_control) {
      // An invalid sequence costs one byte, so the next is judged afresh: C3 41 becomes \303A. A
      // C1 control loses both: C2 9B becomes \302\233.
      const std::size_t count = length == 0 ? 1 : length;
      for (std::size_t i = 0; i < count; ++i) append_escaped(out, static_cast<unsigned char>(name[at + i]));
      at += count;
      continue;
    }
    out.append(name.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace host
