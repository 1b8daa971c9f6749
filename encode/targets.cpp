#include "encode/targets.h"

namespace encode {

std::optional<Target> find_target(std::string_view upper_name) {
  for (const Target& target : targets) {
    if (target.name == upper_name) return target;
  }
  return std::nullopt;
}

std::optional<Target> target_of_file_name(std::string_view file_name) {
  const std::size_t slash = file_name.find_last_of("/\\");
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  std::string upper(file_name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return find_target(upper);
}

}  // namespace encode
