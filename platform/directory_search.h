// SPDX-License-Identifier: MIT
#pragma once
// Directory search by DOS wildcard pattern (functions 4Eh/4Fh) and the free
// space of a drive (function 36h), for the picture listing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

struct DirectoryEntry {
  std::string name;  // as the file system holds it
  bool is_directory = false;
};

// Entries of `directory` (a host path, "." for the current one) whose names
// match the DOS pattern ("*.Gif": name and extension matched separately,
// case-blind; '?' one character, '*' the rest of the part). Hidden entries
// (names starting with a dot) are skipped. Order: as the file system returns them.
// No match gives an empty list. On failure: nullopt and the DOS extended error
// in *error (path not found, access denied).
std::optional<std::vector<DirectoryEntry>> find_entries(std::string_view directory, std::string_view pattern,
                                                        uint16_t* error);

// Whether `name` matches the DOS wildcard pattern. The extension is the part
// after the last dot, empty without a dot; so "*.*" matches every name and
// "*" only names without an extension. '*' ends its part: "A*B" is "A*".
// '?' also matches the end of a part, so "A?.GIF" matches "A.GIF".
bool matches_pattern(std::string_view name, std::string_view pattern);

// Free bytes on the drive holding `directory`; nullopt when it cannot be told.
std::optional<uint64_t> free_bytes(std::string_view directory);

}  // namespace platform::dos
