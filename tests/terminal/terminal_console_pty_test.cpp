// SPDX-License-Identifier: MIT
// The real console with its keyboard on a pseudo-terminal and its output on a
// pipe: the keyboard does not echo between reads, its modes come back at the
// end, and output that is gone gives the keyboard back and ends every read.
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "terminal/terminal_console.h"

namespace {

// Compares the four flag words only; control characters and line speeds are not looked at.
bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag;
}

// The test types on master_ and the console reads from slave_, whose modes are the ones checked.
class KeyboardOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(pipe(output_), 0);
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
    // With echo off from the start, the later checks for missing echo would prove nothing.
    ASSERT_TRUE(original_.c_lflag & ECHO);
  }
  void TearDown() override {
    // The console goes first, as it still needs slave_ open to put the modes back. Descriptors at
    // -1 were never opened or are closed already.
    console_.reset();
    for (int fd : {master_, slave_, output_[0], output_[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  terminal::TerminalConsole& make_console() { return console_.emplace(nullptr, slave_, output_[1]); }
  termios modes() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }

  int master_ = -1;
  int slave_ = -1;
  int output_[2] = {-1, -1};
  termios original_{};
  // Optional, so that a test can end the console early and look at what it leaves behind.
  std::optional<terminal::TerminalConsole> console_;
};

TEST_F(KeyboardOnATerminal, NoEchoBetweenReadsAndItsModesBackAtTheEnd) {
  // Read before the console exists, to have the handler it must give back.
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  terminal::TerminalConsole& console = make_console();
  EXPECT_FALSE(console.line_editing()) << "the output is no terminal";
  EXPECT_FALSE(modes().c_lflag & ECHO) << "keys typed ahead are not echoed over the screen";
  EXPECT_TRUE(modes().c_lflag & ICANON);

  // No line end follows the key, so read_key has to leave line mode while it waits; in line mode
  // the byte would not be delivered.
  ASSERT_EQ(write(master_, "4", 1), 1);
  const platform::console::KeyRead key = console.read_key();
  EXPECT_EQ(key.key, '4');
  EXPECT_FALSE(modes().c_lflag & ECHO) << "after a key";

  ASSERT_EQ(write(master_, "C:\\PICS\\\n", 9), 9);
  const platform::console::LineRead line = console.read_line();
  EXPECT_EQ(line.text, "C:\\PICS\\");
  EXPECT_FALSE(modes().c_lflag & ECHO) << "after a line";

  console_.reset();
  EXPECT_TRUE(same_modes(modes(), original_)) << "the modes it started with";
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "the signal handlers given back too";
}

TEST_F(KeyboardOnATerminal, OutputThatIsGoneGivesTheKeyboardBackAndEndsEveryRead) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);  // so the write fails with EPIPE instead of ending the test
  terminal::TerminalConsole& console = make_console();
  close(output_[0]);
  // Keeps TearDown from closing the same number twice.
  output_[0] = -1;
  // The modes must differ here, or the check after the failed write would pass without anything
  // being given back.
  ASSERT_FALSE(same_modes(modes(), original_));

  console.print("Save-path: ");
  EXPECT_TRUE(console.output_failed());
  EXPECT_TRUE(same_modes(modes(), original_)) << "given back at once";
  // A whole line is waiting, so output_lost below cannot come from a lack of input.
  ASSERT_EQ(write(master_, "typed\n", 6), 6);
  EXPECT_EQ(console.read_line().status, platform::console::ReadStatus::output_lost) << "nobody sees the prompt";
  EXPECT_EQ(console.read_key().status, platform::console::ReadStatus::output_lost);
  EXPECT_TRUE(same_modes(modes(), original_)) << "no read changed them again";
  console_.reset();
  EXPECT_TRUE(same_modes(modes(), original_));
  // Put back last, so that SIGPIPE stays ignored while the console is being ended.
  sigaction(SIGPIPE, &before, nullptr);
}

}  // namespace
