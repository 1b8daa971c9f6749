// SPDX-License-Identifier: MIT
#include "pixbake/exit_screen.h"

#include "pixbake/context.h"
#include "pixbake/texts.h"

namespace pixbake {

int show_exit_screen(PixbakeContext& context) {
  // Back to text from whatever mode a decode left; the text mode starts in light grey.
  context.surface.set_text_mode();
  context.surface.clear_text();
  platform::console::Console& console = context.console;
  for (int number = 1; number <= context.exit_messages.count(); ++number) {
    console.print(context.exit_messages.line(number));
    console.print("\n");
  }
  console.print(title_text);
  console.print(credit_text);
  console.print("\n");
  for (const std::string& warning : context.exit_messages.warnings()) {
    console.print(warning);
    console.print("\n");
  }
  console.print(contact_line);
  console.print("\n");
  return 0;
}

}  // namespace pixbake
