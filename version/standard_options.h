// SPDX-License-Identifier: MIT
#pragma once
// The two words every program answers the way command-line tools do:
// --help and --version. They are looked for before anything else and only
// as the whole command line, so that the DOS switches and pixbake's tail
// rules ("/V", "/?", anything else starts the dialogue) stay as they are.
#include <optional>
#include <string>
#include <string_view>

namespace version {

enum class StandardOption { help, version };

// The option when the command line is exactly one word, "--help" or
// "--version" (case counts, as with other Linux tools); otherwise nullopt.
std::optional<StandardOption> standard_option(int argc, const char* const* argv);

// "pixbake (Quarzine picture tools) 1.0.0", without a line end (so that a
// parser such as CLI11 can print it as its version flag's text).
std::string version_text(std::string_view program);

// Prints the usage text or the version text to standard output. The exit
// status: 0, or 1 (with one line on standard error) when the text could not
// be written, so that `pixbake --help > /dev/full` does not look successful.
[[nodiscard]] int answer_standard_option(StandardOption option, std::string_view program, std::string_view usage_text);

}  // namespace version
