// SPDX-License-Identifier: MIT
#pragma once
// The /? switch: PIXBAKE.TXT opened in the user's text editor, or a line
// saying that it is missing. The file of the current directory comes first,
// else the one installed with the program (share/quarzine/ beside bin/). No
// exit screen follows.
#include <string_view>

#include "pixbake/run_end.h"

namespace pixbake {

struct PixbakeContext;

inline constexpr std::string_view help_file_name = "PIXBAKE.TXT";
inline constexpr std::string_view help_file_missing = "Can't find file: 'PIXBAKE.TXT'";
// The command line is this, then the help file: "Edit PIXBAKE.TXT" for the
// current folder's, the full path for the installed one.
inline constexpr std::string_view help_command_verb = "Edit ";
// The installed help file's folder, from the folder of the executable.
inline constexpr std::string_view installed_help_folder = "../share/quarzine";

// Status 0 once the editor has run, whatever it returned; status 1 when the
// help was not opened: a missing or empty file, or an editor that cannot be
// started (its reason then goes to standard error).
[[nodiscard]] RunEnd run_help_step(PixbakeContext& context);

}  // namespace pixbake
