// SPDX-License-Identifier: MIT
#pragma once
// What `tarvo --help` prints.
#include <string_view>

namespace tarvo {

// Three blocks of 32,000 bytes make the 96,000. The closing separator matters because nothing is
// put between folder and name: "PICS" and "A.GIF" would give "PICSA.GIF". Adjacent literals join,
// so each line carries its own newline.
inline constexpr std::string_view usage_text =
    "Usage: tarvo\n"
    "Builds Quarzine's MOVING.DAT (96,000 bytes) from three GIF pictures. A\n"
    "dialogue asks for the save folder and the load folder, used exactly as\n"
    "typed (type them with their closing backslash or slash), then for the\n"
    "three pictures, in the order of their blocks in the file.\n"
    "\n"
    "  --help      show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Any other arguments are ignored.\n"
    "Set QUARZINE_NO_PREVIEW to leave out the picture view on the terminal.\n"
    "More in tarvo(1).\n";

}  // namespace tarvo
