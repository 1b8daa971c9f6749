// SPDX-License-Identifier: MIT
#include "pixbake/help_step.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "host/printable_name.h"
#include "pixbake/context.h"
#include "platform/command_interpreter.h"

namespace pixbake {
namespace {

// A file that cannot be read counts as missing, like an empty one.
bool help_file_has_content(platform::dos::DosFiles& dos, std::string_view path) {
  const platform::dos::DosResult opened = dos.open(path, platform::dos::OpenAccess::read);
  if (!opened.ok()) return false;
  uint8_t first_byte = 0;
  const platform::dos::DosResult read = dos.read(opened.value, &first_byte, 1);
  (void)dos.close(opened.value);
  return read.ok() && read.value == 1;
}

// The folder of this program's executable, or nothing when it cannot be told.
std::optional<std::filesystem::path> program_folder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) return std::nullopt;
  return executable.parent_path();
}

// Where the help file is: the current folder first, then the data folder of
// the installation the program runs from (the same layout in the build tree).
std::optional<std::string> find_help_file(platform::dos::DosFiles& dos) {
  if (help_file_has_content(dos, help_file_name)) return std::string(help_file_name);
  const std::optional<std::filesystem::path> folder = program_folder();
  if (!folder) return std::nullopt;
  const std::string installed = (*folder / installed_help_folder / help_file_name).lexically_normal().string();
  if (help_file_has_content(dos, installed)) return installed;
  return std::nullopt;
}

}  // namespace

RunEnd run_help_step(PixbakeContext& context) {
  const std::optional<std::string> help_file = find_help_file(context.machine.dos);
  if (!help_file) {
    context.console.print(help_file_missing);
    context.console.print("\n");
    return {1, {}};
  }
  // The editor gets the terminal as the user's shell had it, and we get ours back after.
  context.console.hand_over_terminal();
  const platform::dos::CommandResult result =
      platform::dos::run_command_line(std::string(help_command_verb) + *help_file);
  context.console.take_back_terminal();
  // The editors tried come from $VISUAL and $EDITOR: shown escaped, as every name is.
  if (!result.started) return {1, "pixbake: cannot open the help file: " + host::printable_name(result.error)};
  return RunEnd::normal();
}

}  // namespace pixbake
