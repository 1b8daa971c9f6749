// SPDX-License-Identifier: MIT
#include "encode/targets.h"

#include "platform/ascii.h"

namespace encode {

// Looks targets up by exact name, or by file name after cutting everything up to the last slash or
// backslash and raising the case; a path ending in a separator finds nothing.
std::optional<Target> find_target(std::string_view upper_name) {
  for (const Target& target : targets) {
    if (target.name == upper_name) return target;
  }
  return std::nullopt;
}

std::optional<Target> target_of_file_name(std::string_view file_name) {
  const std::size_t slash = file_name.find_last_of("/\\");
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  return find_target(platform::ascii_upper(file_name));
}

}  // namespace encode
