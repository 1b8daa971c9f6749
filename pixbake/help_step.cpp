#include "pixbake/help_step.h"

#include <cstdint>

#include "pixbake/context.h"
#include "platform/command_interpreter.h"

namespace pixbake {
namespace {

// A file that cannot be read counts as missing, like an empty one.
bool help_file_has_content(dos::DosFiles& dos) {
  const dos::DosResult opened = dos.open(help_file_name, dos::OpenAccess::read);
  if (!opened.ok()) return false;
  uint8_t first_byte = 0;
  const dos::DosResult read = dos.read(opened.value, &first_byte, 1);
  (void)dos.close(opened.value);
  return read.ok() && read.value == 1;
}

}  // namespace

RunEnd run_help_step(PixbakeContext& context) {
  if (!help_file_has_content(context.machine.dos)) {
    context.console.print(help_file_missing);
    context.console.print("\n");
    return {1, {}};
  }
  const dos::CommandResult result = dos::run_command_line(help_command_line);
  if (!result.started) return {1, "pixbake: cannot open the help file: " + result.error};
  return RunEnd::normal();
}

}  // namespace pixbake
