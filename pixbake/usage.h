// SPDX-License-Identifier: MIT
#pragma once
// What `pixbake --help` prints.
#include <string_view>

namespace pixbake {

// Holds the help text as a single constant that the compiler joins from adjacent string literals,
// so each piece must carry its own line end and any blank between words at a join, and the text
// can be printed as it stands.
inline constexpr std::string_view usage_text =
    "Usage: pixbake [/V | /?]\n"
    "Turns a GIF picture into one of Quarzine's .DAT files. A dialogue asks for\n"
    "the save folder, the load folder, the target file (from a menu) and the\n"
    "picture; folders are typed with their closing backslash or slash.\n"
    "\n"
    "  /V          show the closing lines and end\n"
    "  /?          open the help file PIXBAKE.TXT in a text editor\n"
    "  --help      show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Any other command line starts the dialogue. MOVING.DAT is built by tarvo.\n"
    "Set QUARZINE_NO_PREVIEW to leave out the picture view on the terminal.\n"
    "More in pixbake(1) and PIXBAKE.TXT.\n";

}  // namespace pixbake
