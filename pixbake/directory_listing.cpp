// SPDX-License-Identifier: MIT
#include "pixbake/directory_listing.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "host/printable_name.h"
#include "platform/dos_files.h"

namespace pixbake {
namespace {

std::string padded(std::string_view text, std::size_t width) {
  std::string result(text);
  if (result.size() < width) result.append(width - result.size(), ' ');
  return result;
}

// The full path of a host directory, or the directory as given when it cannot be told.
std::string full_path(std::string_view directory) {
  const std::string given(directory);
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(given.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : given;
}

}  // namespace

std::string listing_cell(const platform::dos::DirectoryEntry& entry) {
  const std::string_view name = entry.name;
  // The extension is the part from the last dot; a leading dot starts no extension.
  const std::size_t dot = name.rfind('.');
  const bool has_extension = dot != std::string_view::npos && dot > 0;
  // Names are the folder's, not ours: shown with their control characters escaped.
  const std::string base = host::printable_name(has_extension ? name.substr(0, dot) : name);
  const std::string extension = host::printable_name(has_extension ? name.substr(dot) : std::string_view{});

  std::string cell = padded(base, 8) + padded(extension, 4) + (entry.is_directory ? "<DIR> " : "      ");
  const std::size_t width = (cell.size() + cell_width - 1) / cell_width * cell_width;
  return padded(cell, width);
}

std::vector<std::string> listing_lines(const std::vector<platform::dos::DirectoryEntry>& entries) {
  std::vector<std::string> lines;
  std::string line;
  for (const platform::dos::DirectoryEntry& entry : entries) {
    const std::string cell = listing_cell(entry);
    if (!line.empty() && line.size() + cell.size() > line_width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += cell;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string free_space_line(uint64_t free_bytes) {
  std::string line = " ";
  line += std::to_string(free_bytes);
  line += " Bytes free";
  return line;
}

ListingResult list_directory(platform::console::Console& console, std::string_view pattern,
                             std::string_view directory) {
  uint16_t error = platform::dos::no_error;
  std::optional<std::vector<platform::dos::DirectoryEntry>> entries =
      platform::dos::find_entries(directory, pattern, &error);
  if (!entries) {
    return {false, "cannot list the current directory: " + std::string(platform::dos::describe_extended_error(error))};
  }

  console.print(host::printable_name(full_path(directory)));
  console.print("\n");
  if (entries->empty()) {
    console.print(no_match_line);
    console.print("\n");
  } else {
    for (const std::string& line : listing_lines(*entries)) {
      console.print(line);
      console.print("\n");
    }
  }
  // When the free space cannot be told, a made-up number would mislead: the line is left out.
  if (const std::optional<uint64_t> free = platform::dos::free_bytes(directory)) {
    console.print(free_space_line(*free));
    console.print("\n");
  }
  return {};
}

}  // namespace pixbake
