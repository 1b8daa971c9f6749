// SPDX-License-Identifier: MIT
#include "pixbake/command_tail.h"

#include "platform/ascii.h"

namespace pixbake {

// Turns the arguments into one string and picks a course by exact comparison, so normalise_tail
// must run before choose_course: " /v" becomes "/V" and gives credits, but left as typed it would
// give the dialogue.
std::string command_tail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::string normalise_tail(std::string_view tail) {
  while (!tail.empty() && tail.back() == ' ') tail.remove_suffix(1);
  while (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
  return platform::ascii_upper(tail);
}

Course choose_course(std::string_view normalised_tail) {
  if (normalised_tail == "/V") return Course::credits;
  if (normalised_tail == "/?") return Course::help;
  return Course::dialogue;
}

}  // namespace pixbake
