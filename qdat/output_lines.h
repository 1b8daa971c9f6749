// SPDX-License-Identifier: MIT
#pragma once
// qdat's lines on standard output and standard error. The names in them come
// from the command line, often from a folder by way of a shell pattern, so
// control characters are shown escaped, as everywhere a name from outside is
// shown: a name must not set the window title or clear the screen.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "host/printable_name.h"

namespace qdat {

// One line: `format` as printf takes it, without the line end.
[[gnu::format(printf, 2, 3)]] inline void print_line(std::FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  const std::string shown = host::printable_name(text) + "\n";
  std::fputs(shown.c_str(), stream);
}

inline void error_line(const std::string& text) { print_line(stderr, "qdat: %s", text.c_str()); }

}  // namespace qdat
