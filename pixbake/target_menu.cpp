// SPDX-License-Identifier: MIT
#include "pixbake/target_menu.h"

#include "encode/targets.h"
#include "platform/ascii.h"

namespace pixbake {
namespace {

constexpr char escape_key = 27;

// The numbers shown here must agree with the order of encode::targets, because a key selects a
// table row by position and this text is never consulted.
constexpr std::array<std::string_view, 5> menu_lines{
    "1) MENU.DAT      2) FIXED.DAT", "3) MOVING.DAT    4) TITLE.DAT", "5) TITLE1.DAT    6) TITLE2.DAT",
    "7) BACK.DAT      8) GFX.DAT",   "9) CONTROLS.DAT  A) PANEL.DAT",
};
constexpr std::string_view exit_line = "ESC) Exit Program";
constexpr std::string_view confirmation_first_part = "File: ";
constexpr std::string_view confirmation_question = "Ok? [Y,N]";

void show_menu(platform::console::Console& console) {
  console.clear_screen();
  for (std::string_view line : menu_lines) {
    console.print(line);
    console.print("\n");
  }
  console.print("\n");
  console.print(exit_line);
  console.print("\n\n");
}

// Row number 1..10 of a menu key, 0 for any other key; row n is the nth of
// the target table.
int row_of_key(char key) {
  // Digits map to their own value, so '7' gives 7; 'a' and 'A' both give 10.
  if (key >= '1' && key <= '9') return key - '0';
  if (platform::ascii_upper(key) == 'A') return 10;
  return 0;
}

}  // namespace

// Each pass of the outer loop shows the menu, waits for a valid key and asks for confirmation. It
// is left only by Y, by ESC in the menu or by a failed read.
TargetChoice choose_target(platform::console::Console& console) {
  for (;;) {
    show_menu(console);
    int row = 0;  // 1..10 once a valid key came
    while (row == 0) {
      const platform::console::KeyRead key = console.read_key();
      if (key.status != platform::console::ReadStatus::ok) return {key.status, {}, 0, false};
      if (key.key == escape_key) return {platform::console::ReadStatus::ok, {}, 1, false};
      row = row_of_key(key.key);
      if (row == 0) console.bell();
    }

    // Rows count from 1 and the table from 0: key '2' gives row 2, index 1.
    const std::string_view name = encode::targets[static_cast<std::size_t>(row - 1)].name;
    console.clear_screen();
    console.print(confirmation_first_part);
    console.print(name);
    console.print("\n");
    console.print(confirmation_question);
    console.print("\n");
    for (;;) {
      const platform::console::KeyRead key = console.read_key();
      if (key.status != platform::console::ReadStatus::ok) return {key.status, {}, 0, true};
      const char answer = platform::ascii_upper(key.key);
      if (answer == 'Y') return {platform::console::ReadStatus::ok, std::string(name), 0, false};
      // This leaves only the inner loop, so the menu is drawn again and `row` starts over at 0.
      // ESC has no special meaning at this question and just rings the bell.
      if (answer == 'N') break;
      console.bell();
    }
  }
}

}  // namespace pixbake
