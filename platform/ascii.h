// SPDX-License-Identifier: MIT
#pragma once
// Upper case as DOS has it: only the letters a to z change, whatever the
// locale, so that names compare and print the same on every machine.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string ascii_upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ascii_upper(c);
  return result;
}

// Equal but for the case of the letters a to z, as DOS compares names.
constexpr bool ascii_equal_case_blind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

}  // namespace platform
