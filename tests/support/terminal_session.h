// SPDX-License-Identifier: MIT
#pragma once
// Runs a built program in a pseudo-terminal, as a user at a terminal would:
// keys typed without Enter, Ctrl+C, and the terminal's modes afterwards.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace test_support {

// A program on the slave side of a pseudo-terminal; the test types on the master side.
class TerminalSession {
 public:
  TerminalSession(const std::string& program, const std::string& folder) {
    winsize size{25, 80, 0, 0};
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm", 1);
      unsetenv("NO_COLOR");
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Kept open to look at the terminal's modes after the program has ended.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~TerminalSession() {
    if (child_ > 0 && status_ < 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  void terminate() { kill(child_, SIGTERM); }
  void type(std::string_view keys) { (void)!write(master_, keys.data(), keys.size()); }

  // Reads the screen output until `text` shows up (true) or 10 seconds pass.
  bool wait_for(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output_.find(text, seen_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !read_some(100)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
      }
    }
    seen_ = output_.find(text, seen_) + text.size();
    return true;
  }

  // Waits for the end of the program; its exit status, 128 + signal for a signal.
  int finish() {
    while (read_some(100)) {
    }
    int status = 0;
    waitpid(child_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

  termios modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  const std::string& output() const { return output_; }

 private:
  bool read_some(int milliseconds) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, milliseconds) <= 0) return still_running();
    char chunk[4096];
    const ssize_t n = read(master_, chunk, sizeof chunk);
    if (n <= 0) return false;
    output_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  // Without reaping the child, so finish() still gets its status.
  bool still_running() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  int status_ = -1;
  std::string output_;
  std::size_t seen_ = 0;
};

// Line editing and echo: the terminal's own modes.
inline bool line_mode(const termios& t) { return (t.c_lflag & ICANON) && (t.c_lflag & ECHO); }

// The terminal's modes change a moment after the prompt is written.
inline bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace test_support
