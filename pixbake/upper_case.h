#pragma once
// Upper case as DOS programs did it: only the letters a to z change.
#include <string>
#include <string_view>

namespace pixbake {

constexpr char upper_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upper_case(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upper_case(c);
  return result;
}

}  // namespace pixbake
