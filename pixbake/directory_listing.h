// SPDX-License-Identifier: MIT
#pragma once
// The listing of the pictures in the current directory, shown before the
// picture prompt: the directory's full path, the matching entries in cells of
// 18 columns, and the free space of the drive.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/directory_search.h"

namespace pixbake {

inline constexpr std::size_t cell_width = 18;
inline constexpr std::size_t line_width = 80;
inline constexpr std::string_view no_match_line = "File not found";

// One entry as DOS's DIR /W showed it: the name part padded to 8, the
// extension (dot included) padded to 4, then "<DIR> " or six blanks. A longer
// name is shown in full and its cell grows to the next multiple of 18.
std::string listing_cell(const platform::dos::DirectoryEntry& entry);

// The lines of cells, each as wide as its cells; a line holds what fits in 80 columns.
std::vector<std::string> listing_lines(const std::vector<platform::dos::DirectoryEntry>& entries);

// " 123456 Bytes free"
std::string free_space_line(uint64_t free_bytes);

struct [[nodiscard]] ListingResult {
  bool ok = true;
  std::string error;  // why the directory could not be listed
};

// Lists `directory` (a host path; the program always passes ".", the current one).
ListingResult list_directory(platform::console::Console& console, std::string_view pattern,
                             std::string_view directory = ".");

}  // namespace pixbake
