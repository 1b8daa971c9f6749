// SPDX-License-Identifier: MIT
#include "qdat/palette_formats.h"

#include <cstdio>

#include "encode/colour_text.h"
#include "platform/dac_levels.h"

namespace qdat {
namespace {

// Levels already widened to 8 bits, held as unsigned to match the %u conversions they are printed
// with.
struct Rgb {
  unsigned r, g, b;
};

Rgb widened(const platform::vga::DacRegister& c) {
  return {platform::vga::dac_level_to_8bit(c.red), platform::vga::dac_level_to_8bit(c.green),
          platform::vga::dac_level_to_8bit(c.blue)};
}

void append(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// The format must hold exactly three unsigned conversions, in the order red, green, blue. At 8
// bits a level has at most three digits, so the line fits the buffer easily.
std::string numbers(const char* format, const Rgb& c) {
  char line[64];
  std::snprintf(line, sizeof line, format, c.r, c.g, c.b);
  return line;
}

}  // namespace

std::optional<std::vector<uint8_t>> palette_file(std::string_view format, std::string_view title,
                                                 const std::vector<platform::vga::DacRegister>& colours) {
  std::vector<uint8_t> out;
  if (format == "gpl") {
    append(out, "GIMP Palette\nName: " + std::string(title) + "\nColumns: 16\n#\n");
    for (std::size_t k = 0; k < colours.size(); ++k) {
      // The levels are padded to three places, and each colour is named by its number in the
      // palette.
      append(out, numbers("%3u %3u %3u", widened(colours[k])) + "\tcolour " + std::to_string(k) + "\n");
    }
  } else if (format == "pal") {
    // The number of colours stands before the entries, and every line ends in CR LF.
    append(out, "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n");
    for (const platform::vga::DacRegister& c : colours) append(out, numbers("%u %u %u", widened(c)) + "\r\n");
  } else if (format == "act") {
    // 256 entries of red, green, blue, then the number of colours used and no transparent colour.
    out.assign(768, 0);
    // Entries past the last colour keep the zeros of the assign above and so are black.
    for (std::size_t k = 0; k < colours.size() && k < 256; ++k) {
      const Rgb c = widened(colours[k]);
      out[3 * k] = static_cast<uint8_t>(c.r);
      out[3 * k + 1] = static_cast<uint8_t>(c.g);
      out[3 * k + 2] = static_cast<uint8_t>(c.b);
    }
    const auto count = static_cast<uint16_t>(colours.size());
    // High byte first: sixteen colours give 0x00 0x10. With the two bytes after it the file is 772
    // bytes long.
    out.push_back(static_cast<uint8_t>(count >> 8));
    out.push_back(static_cast<uint8_t>(count & 0xFF));
    out.push_back(0xFF);
    out.push_back(0xFF);
  } else if (format == "hex") {
    for (const platform::vga::DacRegister& c : colours) append(out, encode::colour_hex(c) + "\n");
  } else {
    // Only an unknown format name gives nullopt; an empty palette still gives a value, which for
    // hex is an empty file.
    return std::nullopt;
  }
  return out;
}

}  // namespace qdat
