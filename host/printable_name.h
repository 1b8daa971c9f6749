// SPDX-License-Identifier: MIT
#pragma once
// Names that come from outside the program (a folder's entries, typed paths)
// as they may be shown on a terminal: a name may hold escape sequences that
// would set the window title, clear the screen or fake lines of output.
#include <string>
#include <string_view>

namespace host {

// `name` with every control character (C0, DEL, and C1 in its UTF-8 form) and
// every byte that is no part of valid UTF-8 written as a backslash and three
// octal digits, as `ls -b` does ("\033"). Valid UTF-8 text, blanks and
// backslashes stay as they are, so a DOS path still reads as typed.
std::string printable_name(std::string_view name);

}  // namespace host
