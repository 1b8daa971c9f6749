// SPDX-License-Identifier: MIT
#include "terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

namespace {

using terminal::Capabilities;
using terminal::ColourMode;
using terminal::PixelMode;

TEST(TerminalCapabilities, FollowTheTerminalDatabase) {
  struct Case {
    std::vector<std::string> environment;
    Capabilities expected;
  };
  // TERM alone does not decide: xterm-256color gets symbols, but sixels once TERM_PROGRAM names
  // WezTerm. The environment is passed in as a list, so the result does not depend on the terminal
  // the tests run in.
  const Case cases[] = {
      {{"TERM=xterm-256color"}, {PixelMode::symbols, ColourMode::truecolour}},
      {{"TERM=xterm-kitty"}, {PixelMode::kitty, ColourMode::truecolour}},
      {{"TERM=mlterm"}, {PixelMode::sixels, ColourMode::indexed_240}},
      {{"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"}, {PixelMode::sixels, ColourMode::truecolour}},
      {{"TERM=tmux-256color", "TMUX=/tmp/tmux-0/default,1,0"}, {PixelMode::symbols, ColourMode::indexed_240}},
      {{"TERM=linux"}, {PixelMode::symbols, ColourMode::indexed_16}},
  };
  for (const Case& c : cases) {
    // Only the first entry, TERM, is printed on failure, so the two xterm-256color cases look
    // alike there.
    EXPECT_EQ(terminal::detect_capabilities(c.environment), c.expected) << c.environment.front();
  }
}

TEST(TerminalCapabilities, NoPictureOffATerminalOrWhenAskedNotTo) {
  struct Case {
    bool is_terminal;
    const char* term;
    const char* no_preview;
    bool wanted;
  };
  // A null pointer stands for a variable that is not set. Empty text counts differently for the
  // two: an empty TERM is as good as none, while an empty no_preview still turns the picture off.
  const Case cases[] = {
      {true, "xterm-256color", nullptr, true}, {false, "xterm-256color", nullptr, false},  // output redirected
      {true, "dumb", nullptr, false},          {true, nullptr, nullptr, false},           {true, "", nullptr, false},
      {true, "xterm-256color", "1", false},    {true, "xterm-256color", "", false},  // set, even when empty
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal::preview_wanted(c.is_terminal, c.term, c.no_preview), c.wanted)
        << c.is_terminal << " " << (c.term ? c.term : "(unset)") << " " << (c.no_preview ? c.no_preview : "(unset)");
  }
}

}  // namespace
