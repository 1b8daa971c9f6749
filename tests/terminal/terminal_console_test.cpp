// SPDX-License-Identifier: MIT
// The real console on pipes: no escape sequences, a key is the next byte, a
// line the next line, the end of input is reported, and Ctrl+C ends a wait.
#include "terminal/terminal_console.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/break_signal.h"

namespace {

// A console whose input and output are pipes held by the test.
class PipedConsole {
 public:
  explicit PipedConsole(const std::string& input, bool close_input = true, const host::BreakSignal* breaks = nullptr) {
    EXPECT_EQ(pipe(input_), 0);
    EXPECT_EQ(pipe(output_), 0);
    fcntl(output_[0], F_SETFL, O_NONBLOCK);
    EXPECT_EQ(write(input_[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    if (close_input) close_writer();
    console_.emplace(breaks, input_[0], output_[1]);
  }
  ~PipedConsole() {
    console_.reset();
    close_writer();
    for (int fd : {input_[0], output_[0], output_[1]}) close(fd);
  }
  terminal::TerminalConsole& operator*() { return *console_; }
  terminal::TerminalConsole* operator->() { return &*console_; }
  void close_writer() {
    if (input_[1] >= 0) close(input_[1]);
    input_[1] = -1;
  }
  std::string output() {
    std::string text;
    char chunk[1024];
    for (ssize_t n; (n = read(output_[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
    return text;
  }

 private:
  int input_[2] = {-1, -1};
  int output_[2] = {-1, -1};
  std::optional<terminal::TerminalConsole> console_;
};

TEST(TerminalConsoleOnPipes, WritesNoEscapeSequencesButAlwaysTheBell) {
  PipedConsole console("");
  EXPECT_FALSE(console->styled());
  console->clear_screen();
  console->set_colour(platform::console::yellow);
  console->print("Quarzine PIXBAKE ");
  console->set_colour(platform::console::light_grey);
  console->print("credit\n");
  console->bell();
  console->clear_screen();
  console->print("next");
  console->clear_screen();  // a clear in mid-line ends the line instead
  console->restore();
  EXPECT_EQ(console.output(), "Quarzine PIXBAKE credit\n\anext\n");
}

TEST(TerminalConsoleOnPipes, ReadsLinesWithEitherLineEndAndEchoesThem) {
  PipedConsole console("first\r\nsecond\n\nlast");
  console->print("P: ");
  for (const char* expected : {"first", "second", "", "last"}) {
    const platform::console::LineRead line = console->read_line();
    ASSERT_EQ(line.status, platform::console::ReadStatus::ok);
    EXPECT_EQ(line.text, expected);
  }
  EXPECT_EQ(console->read_line().status, platform::console::ReadStatus::end_of_input);
  EXPECT_EQ(console->read_line().status, platform::console::ReadStatus::end_of_input);  // and stays there
  EXPECT_EQ(console.output(), "P: first\nsecond\n\nlast\n");
}

TEST(TerminalConsoleOnPipes, AKeyIsTheNextByteAndAWaitTakesOne) {
  PipedConsole console("1\ny\x1b[Ax");
  std::string keys;
  for (int i = 0; i < 6; ++i) {
    const platform::console::KeyRead key = console->read_key();
    ASSERT_EQ(key.status, platform::console::ReadStatus::ok);
    keys += key.key;
  }
  EXPECT_EQ(keys, "1\ny\x1b[A");  // on a pipe an escape sequence is just bytes
  EXPECT_EQ(console->wait_key(), platform::console::ReadStatus::ok);
  EXPECT_EQ(console->wait_key(), platform::console::ReadStatus::end_of_input);
  EXPECT_EQ(console->read_key().status, platform::console::ReadStatus::end_of_input);
  EXPECT_EQ(console.output(), "");  // keys are not echoed
}

TEST(TerminalConsoleOnPipes, ABreakEndsAWaitingRead) {
  host::BreakSignal breaks;
  PipedConsole console("", /*close_input=*/false, &breaks);
  const pthread_t reader = pthread_self();
  std::thread breaker([reader] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);  // the signal must reach the waiting thread
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(reader, SIGINT);
  });
  const platform::console::LineRead line = console->read_line();
  breaker.join();
  EXPECT_EQ(line.status, platform::console::ReadStatus::interrupted);
  EXPECT_TRUE(breaks.arrived());
  // A break that is already there ends the next read at once.
  EXPECT_EQ(console->read_key().status, platform::console::ReadStatus::interrupted);
}

TEST(BreakSignal, CatchesCtrlCAndPutsTheOldHandlerBack) {
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  {
    host::BreakSignal breaks;
    EXPECT_FALSE(breaks.arrived());
    raise(SIGINT);  // would end the test program without the handler
    EXPECT_TRUE(breaks.arrived());
  }
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);

  host::BreakSignal manual(/*install_handler=*/false);
  EXPECT_FALSE(manual.arrived());
  manual.request();
  EXPECT_TRUE(manual.arrived());
}

}  // namespace
