// SPDX-License-Identifier: MIT
#pragma once
// The prompt-and-answer reader behind every typed answer of both programs.
// The prompt is printed unchanged; the typed line is taken as one text field;
// a line with more than one field is refused with "Redo from start" and the
// prompt is shown again on the next line.
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace platform::console {

inline constexpr std::string_view redo_from_start = "Redo from start";

// The field of one typed line, or nullopt when the line must be typed again.
//  - blanks, tabs and line feeds at the start are skipped;
//  - "quoted": up to the next quote (a missing one takes the rest of the line);
//  - otherwise up to the first comma or the end, blanks at its end removed;
//  - after the field only blanks and tabs may follow.
std::optional<std::string> parse_answer(std::string_view line);

// Asks until a line is accepted. `text` is the field when the status is ok.
[[nodiscard]] LineRead read_answer(Console& console, std::string_view prompt);

}  // namespace platform::console
