// SPDX-License-Identifier: MIT
#include "version/standard_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "version/version.h"

namespace version {

std::optional<StandardOption> standard_option(int argc, const char* const* argv) {
  // The program name counts towards argc, so 2 means exactly one word; past this check argv[1] can
  // be read.
  if (argc != 2) return std::nullopt;
  const std::string_view word = argv[1];
  if (word == "--help") return StandardOption::help;
  if (word == "--version") return StandardOption::version;
  return std::nullopt;
}

std::string version_text(std::string_view program) {
  return std::string(program) + " (" + std::string(project_name) + ") " + std::string(version);
}

int answer_standard_option(StandardOption option, std::string_view program, std::string_view usage_text) {
  const std::string text = option == StandardOption::help ? std::string(usage_text) : version_text(program) + "\n";
  // Cleared so that a value left by an earlier call is not reported as the reason for a failed
  // write.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // Buffered output can pass fwrite and fail only when flushed, as a short text sent to /dev/full
  // does, so both results count.
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed) return 0;
  // Copied before the calls below can change errno; if it is 0, the message ends after "output"
  // with no reason.
  const int error = errno;
  // A string_view need not end in a null character, so the precision stops the read at its size.
  std::fprintf(stderr, "%.*s: cannot write to standard output%s%s\n", static_cast<int>(program.size()), program.data(),
               error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
  return 1;
}

}  // namespace version
