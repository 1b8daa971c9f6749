// SPDX-License-Identifier: MIT
#include "platform/read_answer.h"

namespace platform::console {
namespace {

// Line feeds are skipped only before the field; one after a closing quote makes parse_answer
// refuse the line.
bool is_leading_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_trailing_space(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::string> parse_answer(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && is_leading_space(line[at])) ++at;

  std::string field;
  if (at < line.size() && line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos) return std::string(line.substr(at + 1));
    field = line.substr(at + 1, close - at - 1);
    at = close + 1;
  } else {
    // The scan stops on the comma itself, so the check below meets it and refuses both "A,B" and
    // "A,". A quoted "A,B" passes.
    const std::size_t comma = line.find(',', at);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    field = line.substr(at, end - at);
    while (!field.empty() && field.back() == ' ') field.pop_back();
    at = end;
  }

  for (; at < line.size(); ++at) {
    if (!is_trailing_space(line[at])) return std::nullopt;
  }
  return field;
}

// An empty line is accepted as an empty field, so callers must handle that answer.
LineRead read_answer(Console& console, std::string_view prompt) {
  for (;;) {
    console.print(prompt);
    LineRead line = console.read_line();
    // Any other status goes straight back to the caller; asking again after the input has ended
    // could loop forever.
    if (line.status != ReadStatus::ok) return line;
    if (std::optional<std::string> field = parse_answer(line.text)) return {ReadStatus::ok, std::move(*field)};
    console.print(redo_from_start);
    console.print("\n");
  }
}

}  // namespace platform::console
