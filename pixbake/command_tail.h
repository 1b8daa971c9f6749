// SPDX-License-Identifier: MIT
#pragma once
// The command tail: the text after the program name, normalised and compared
// as a whole. Only "/V" and "/?" are switches; anything else, two switches
// included, starts the dialogue.
#include <string>
#include <string_view>

namespace pixbake {

enum class Course {
  credits,   // "/V": the exit screen's closing lines only
  help,      // "/?": PIXBAKE.TXT in the editor
  dialogue,  // anything else
};

// The tail as DOS would hand it over: the arguments joined by single blanks.
std::string command_tail(int argc, const char* const* argv);
// Blanks (code 32 only) removed at the end, then at the start; a..z upper-cased.
std::string normalise_tail(std::string_view tail);
Course choose_course(std::string_view normalised_tail);

}  // namespace pixbake
