// SPDX-License-Identifier: MIT
// docs/FORMATS.md against the code: its palette tables are the palettes the
// programs load, its table of the ten files gives each the palette and size
// the programs give it, and its worked byte is what the packer makes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "encode/colour_text.h"
#include "encode/palette_texts.h"
#include "encode/reference/planar_group.h"
#include "encode/screen_rows.h"
#include "encode/targets.h"
#include "encode/write_strip_dat.h"
#include "platform/dac_levels.h"

namespace {

// The file is read afresh on each call. If it can't be opened the result is an empty vector, so
// the fault shows up in the callers as a count that doesn't match.
std::vector<std::string> document_lines() {
  std::ifstream in(std::string(QUARZINE_SOURCE_DIR) + "/docs/FORMATS.md");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The three numbers are the table's decimal columns, levels of 0 to 63, while hex holds the same
// colour at eight bits a channel.
struct DocumentColour {
  std::string hex;  // "#RRGGBB"
  int red, green, blue;
};

// Palette number -> its table rows by colour number, from "### Palette N" on.
std::map<int, std::map<int, DocumentColour>> document_palettes() {
  const std::regex heading(R"(^### Palette (\d+)\b.*)");
  // The whole line must match, upper-case hex digits included. A row written otherwise is skipped
  // here and is missed later, when the test counts sixteen rows.
  const std::regex row(R"(^\| (\d+) \| `(#[0-9A-F]{6})` \| (\d+) \| (\d+) \| (\d+) \|$)");
  std::map<int, std::map<int, DocumentColour>> palettes;
  // -1 stands for "outside any palette section", and rows met there are ignored.
  int current = -1;
  for (const std::string& line : document_lines()) {
    std::smatch match;
    if (std::regex_match(line, match, heading)) {
      current = std::stoi(match[1]);
    } else if (line.starts_with("#")) {
      // Any other heading closes the section, so a table of the same shape further down is not
      // added to the last palette.
      current = -1;
    } else if (current >= 0 && std::regex_match(line, match, row)) {
      // The palette's entry is created by its first row, so a heading with no rows under it leaves
      // the map one short. A repeated colour number replaces the earlier row.
      palettes[current][std::stoi(match[1])] = {match[2], std::stoi(match[3]), std::stoi(match[4]),
                                                std::stoi(match[5])};
    }
  }
  return palettes;
}

TEST(FormatsDocument, ThePaletteTablesAreTheCodesPalettes) {
  const auto palettes = document_palettes();
  // Equal counts here, with each number from 0 up found below, mean the document has no palette
  // beyond the code's.
  ASSERT_EQ(palettes.size(), encode::palette_texts.size());
  for (int number = 0; number < static_cast<int>(encode::palette_texts.size()); ++number) {
    SCOPED_TRACE("palette " + std::to_string(number));
    ASSERT_EQ(palettes.count(number), 1u);
    const auto& rows = palettes.at(number);
    ASSERT_EQ(rows.size(), 16u);
    const screen::PaletteTable table = encode::build_palette_table(encode::palette_text(number));
    for (int k = 0; k < 16; ++k) {
      SCOPED_TRACE("colour " + std::to_string(k));
      ASSERT_EQ(rows.count(k), 1u);
      const DocumentColour& documented = rows.at(k);
      // An entry keeps red in its low byte, green in the next and blue in the third, six bits
      // each: 0x3F2A15 gives red 21, green 42 and blue 63.
      const int red = table[k] & 63, green = (table[k] >> 8) & 63, blue = (table[k] >> 16) & 63;
      EXPECT_EQ(documented.red, red);
      EXPECT_EQ(documented.green, green);
      EXPECT_EQ(documented.blue, blue);
      // As the programs write colours, and back to the game's level as the decoder reads them.
      const platform::vga::DacRegister colour = encode::dac_colour(table[k]);
      EXPECT_EQ(documented.hex, encode::colour_hex(colour));
      // The offsets 1, 3 and 5 step over the "#": "#55AAFF" gives 85, 170 and 255.
      const int hex_red = std::stoi(documented.hex.substr(1, 2), nullptr, 16);
      const int hex_green = std::stoi(documented.hex.substr(3, 2), nullptr, 16);
      const int hex_blue = std::stoi(documented.hex.substr(5, 2), nullptr, 16);
      EXPECT_EQ(platform::vga::dac_level_from_8bit(static_cast<uint8_t>(hex_red)), red);
      EXPECT_EQ(platform::vga::dac_level_from_8bit(static_cast<uint8_t>(hex_green)), green);
      EXPECT_EQ(platform::vga::dac_level_from_8bit(static_cast<uint8_t>(hex_blue)), blue);
    }
  }
}

TEST(FormatsDocument, TheFileTableGivesEachTargetItsPaletteAndSize) {
  // | MENU.DAT | 32,000 | 200 × 320 | the menu screen | 3 | `pixbake`, key 1 |
  const std::regex row(R"(^\| ([A-Z0-9]+\.DAT) \| ([0-9,]+) \| [^|]+ \| [^|]+ \| (\d) \| [^|]+ \|$)");
  // File name -> its size as written, commas and all, and its palette number.
  std::map<std::string, std::pair<std::string, int>> documented;
  for (const std::string& line : document_lines()) {
    std::smatch match;
    if (std::regex_match(line, match, row)) documented[match[1]] = {match[2], std::stoi(match[3])};
  }
  ASSERT_EQ(documented.size(), encode::targets.size());
  // Commas go in from the right, so the positions still to come don't shift: "1234567" becomes
  // "1234,567", then "1,234,567". The index is signed because it drops below zero to end the loop,
  // as with "32000", where it goes from 2 to -1.
  const auto with_commas = [](std::size_t n) {
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
  };
  for (const encode::Target& target : encode::targets) {
    SCOPED_TRACE(std::string(target.name));
    const auto found = documented.find(std::string(target.name));
    ASSERT_NE(found, documented.end());
    EXPECT_EQ(found->second.second, target.palette_number);
    // A strip has a size of its own, a moving target takes three screen blocks, and every other
    // layout takes one.
    const std::size_t bytes = target.layout == encode::TargetLayout::strip    ? encode::strip_dat_bytes
                              : target.layout == encode::TargetLayout::moving ? 3 * encode::screen_block_bytes
                                                                              : encode::screen_block_bytes;
    EXPECT_EQ(found->second.first, with_commas(bytes));
  }
  EXPECT_EQ(documented.at("MOVING.DAT").second, encode::sheet_palette_number);  // tarvo's palette
}

TEST(FormatsDocument, TheWorkedByteIsWhatThePackerMakes) {
  // "| bit 0 → plane 0 | 1 | 0 | ... | 1010 1010 = 170 at offset 0 |"
  const std::regex row(R"(^\| bit (\d) → plane \d \|((?: [01] \|){8}) [01]{4} [01]{4} = (\d+) at offset (\d+) \|$)");
  // Plane 0 collects the lowest bit of each colour: 1 to 8 give 1010 1010, which is 170.
  const encode::reference::PlaneBytes packed = encode::reference::pack_group({1, 2, 3, 4, 5, 6, 7, 8});
  int rows = 0;
  for (const std::string& line : document_lines()) {
    std::smatch match;
    if (!std::regex_match(line, match, row)) continue;
    const int plane = std::stoi(match[1]);
    // The pattern lets any digit through, and this number indexes the four packed bytes, so it is
    // checked before use.
    ASSERT_LT(plane, 4);
    EXPECT_EQ(std::stoi(match[3]), packed[static_cast<std::size_t>(plane)]) << line;
    // Each plane's byte lies 40 bytes after the one before: offsets 0, 40, 80 and 120.
    EXPECT_EQ(std::stoi(match[4]), 40 * plane) << line;
    std::string cells = match[2];  // " 1 | 0 | ... |": pixel 0's bit first
    // Only the digits stay, so the cells read as one binary number with pixel 0 as its highest
    // bit.
    std::erase_if(cells, [](char c) { return c != '0' && c != '1'; });
    EXPECT_EQ(std::stoi(cells, nullptr, 2), packed[static_cast<std::size_t>(plane)]) << line;
    ++rows;
  }
  // Without this count, a table whose rows no longer match the pattern would pass with nothing
  // compared.
  EXPECT_EQ(rows, 4);
}

}  // namespace
