// SPDX-License-Identifier: MIT
#include "pixbake/target_menu.h"

#include <gtest/gtest.h>

#include "scripted_console.h"

namespace {

using platform::console::ReadStatus;

// Both transcript tests compare this text byte for byte, so a change to the spacing, a name or the
// closing blank line of the menu has to be made here too.
constexpr std::string_view menu_screen =
    "1) MENU.DAT      2) FIXED.DAT\n"
    "3) MOVING.DAT    4) TITLE.DAT\n"
    "5) TITLE1.DAT    6) TITLE2.DAT\n"
    "7) BACK.DAT      8) GFX.DAT\n"
    "9) CONTROLS.DAT  A) PANEL.DAT\n"
    "\n"
    "ESC) Exit Program\n"
    "\n";

TEST(ChooseTarget, KeysPickTheirRowsAndYConfirms) {
  struct Case {
    const char* keys;
    const char* target;
    int bells;
  };
  // In each row the bells count the refused keys. For "4\x1bx\ny" the 4 picks TITLE.DAT, then ESC,
  // x and Enter ring one bell each, and y ends the choice: 3 bells.
  const Case cases[] = {
      {"1y", "MENU.DAT", 0},
      {"2Y", "FIXED.DAT", 0},
      {"3y", "MOVING.DAT", 0},
      {"4y", "TITLE.DAT", 0},
      {"5y", "TITLE1.DAT", 0},
      {"6y", "TITLE2.DAT", 0},
      {"7y", "BACK.DAT", 0},
      {"8y", "GFX.DAT", 0},
      {"9y", "CONTROLS.DAT", 0},
      {"ay", "PANEL.DAT", 0},
      {"AY", "PANEL.DAT", 0},
      {"0B\n\r b1y", "MENU.DAT", 6},  // 0, B, Enter, blank, b: bell and the next key
      {"4\x1b"
       "x\ny",
       "TITLE.DAT", 3},  // ESC and others at the confirmation: bell
  };
  for (const Case& c : cases) {
    test_support::ScriptedConsole console(c.keys);
    const pixbake::TargetChoice choice = pixbake::choose_target(console);
    EXPECT_EQ(choice.status, ReadStatus::ok) << c.keys;
    EXPECT_EQ(choice.target_name, c.target) << c.keys;
    EXPECT_EQ(choice.exit_requested, 0) << c.keys;
    EXPECT_EQ(console.bells(), c.bells) << c.keys;
    // The confirmation stands alone because the menu is cleared away first. Bells leave no trace
    // in screen(), so they are counted separately above.
    EXPECT_EQ(console.screen(), std::string("File: ") + c.target + "\nOk? [Y,N]\n") << c.keys;
    // The choice must stop reading at the y, since a key taken beyond it would be lost to whatever
    // reads the console next.
    EXPECT_EQ(console.unread_input(), "") << c.keys;
  }
}

TEST(ChooseTarget, TheMenuIsDrawnOnceAndABadKeyOnlyRings) {
  test_support::ScriptedConsole console("0B9y");
  (void)pixbake::choose_target(console);
  // Unlike screen(), the transcript keeps clears and bells in their order. The keys 0 and B give
  // two bells with no second menu between them, so a bad key causes no redraw.
  EXPECT_EQ(console.transcript(),
            "<clear>" + std::string(menu_screen) + "<bell><bell><clear>File: CONTROLS.DAT\nOk? [Y,N]\n");
}

TEST(ChooseTarget, NShowsTheWholeMenuAgainForANewChoice) {
  test_support::ScriptedConsole console("3n8y");
  const pixbake::TargetChoice choice = pixbake::choose_target(console);
  EXPECT_EQ(choice.target_name, "GFX.DAT");
  const std::string menu = "<clear>" + std::string(menu_screen);
  // Traced: 3 asks about MOVING.DAT, n clears and draws the menu again without a bell, 8 asks
  // about GFX.DAT, y accepts.
  EXPECT_EQ(console.transcript(),
            menu + "<clear>File: MOVING.DAT\nOk? [Y,N]\n" + menu + "<clear>File: GFX.DAT\nOk? [Y,N]\n");
}

TEST(ChooseTarget, EscInTheMenuAsksToLeave) {
  // The literal is split because a hex escape takes all hex digits that follow, so "\x1b1y" would
  // no longer begin with ESC.
  test_support::ScriptedConsole console(
      "0\x1b"
      "1y");
  const pixbake::TargetChoice choice = pixbake::choose_target(console);
  // Leaving is a normal outcome, not a failed read, so a caller has to look at exit_requested as
  // well as status. The name stays empty, and "1y" is left unread.
  EXPECT_EQ(choice.status, ReadStatus::ok);
  EXPECT_EQ(choice.exit_requested, 1);
  EXPECT_EQ(choice.target_name, "");
  EXPECT_EQ(console.bells(), 1);
  EXPECT_EQ(console.unread_input(), "1y");
}

TEST(ChooseTarget, AFailedReadEndsTheChoiceAndSaysWhere) {
  struct Case {
    const char* keys;
    // Counts reads from zero: 0 breaks the menu's read, 1 the read at the confirmation. With
    // nullopt the input simply runs out.
    std::optional<std::size_t> interrupt_at;
    ReadStatus status;
    bool at_confirmation;
  };
  const Case cases[] = {
      {"", std::nullopt, ReadStatus::end_of_input, false}, {"0", std::nullopt, ReadStatus::end_of_input, false},
      {"1", std::nullopt, ReadStatus::end_of_input, true}, {"1x", std::nullopt, ReadStatus::end_of_input, true},
      {"1y", 0, ReadStatus::interrupted, false},           {"1y", 1, ReadStatus::interrupted, true},
  };
  for (const Case& c : cases) {
    test_support::ScriptedConsole console(c.keys);
    console.interrupt_at_read = c.interrupt_at;
    const pixbake::TargetChoice choice = pixbake::choose_target(console);
    EXPECT_EQ(choice.status, c.status) << c.keys;
    EXPECT_EQ(choice.awaiting_confirmation, c.at_confirmation) << c.keys;
    // A target picked but not confirmed is not handed out: after "1" the failure comes at the
    // confirmation and the name is still empty.
    EXPECT_EQ(choice.target_name, "") << c.keys;
  }
}

}  // namespace
