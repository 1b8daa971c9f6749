// SPDX-License-Identifier: MIT
#include "gif_builder.h"

#include <map>
#include <utility>

namespace gif_test {

Bytes lzw_encode(const Bytes& pixels, unsigned min_code_size, const LzwOptions& options) {
  const uint32_t clear = 1u << min_code_size;
  const uint32_t end = clear + 1;
  // The width follows the decoder's table, which gains each entry one code later than the table
  // here, so it can't be worked out from next.
  WidthTracker widths(min_code_size);
  BitPacker packer;
  std::map<std::pair<uint32_t, uint8_t>, uint32_t> table;
  uint32_t next = clear + 2;
  auto clear_table = [&] {
    // The clear code goes out at the old width, which the decoder is still using; resetting widths
    // first would misalign every later bit.
    packer.put(clear, widths.width());
    widths.clear();
    table.clear();
    next = clear + 2;
  };
  if (options.clear_first) packer.put(clear, widths.width());
  std::size_t i = 0;
  while (i < pixels.size()) {
    uint32_t string = pixels[i++];
    while (i < pixels.size()) {
      auto found = table.find({string, pixels[i]});
      if (found == table.end()) break;
      string = found->second;
      ++i;
    }
    packer.put(string, widths.width());
    widths.took_code();
    // The last string has no following pixel, so it adds no entry.
    if (i == pixels.size()) break;
    if (next < 4096) {
      table[{string, pixels[i]}] = next++;
      if (next == 4096 && options.full_table == FullTable::clear_at_once) clear_table();
    } else if (options.full_table == FullTable::clear_on_next_entry) {
      clear_table();
    }
  }
  if (options.end_code) packer.put(end, widths.width());
  return packer.bytes();
}

}  // namespace gif_test
