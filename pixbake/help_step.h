#pragma once
// The /? switch: PIXBAKE.TXT of the current directory opened in the user's
// text editor, or a line saying that it is missing. No exit screen follows.
#include <string_view>

#include "pixbake/run_end.h"

namespace pixbake {

struct PixbakeContext;

inline constexpr std::string_view help_file_name = "PIXBAKE.TXT";
inline constexpr std::string_view help_file_missing = "Can't find file: 'PIXBAKE.TXT'";
inline constexpr std::string_view help_command_line = "Edit PIXBAKE.TXT";

// Status 0 once the editor has run, whatever it returned; status 1 when the
// help was not opened: a missing or empty file, or an editor that cannot be
// started (its reason then goes to standard error).
[[nodiscard]] RunEnd run_help_step(PixbakeContext& context);

}  // namespace pixbake
