#include "platform/terminal_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/break_signal.h"

namespace console {
namespace {

// ANSI foreground codes for the DOS text colours 0..15.
constexpr std::array<int, 16> ansi_foreground{30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

constexpr char escape = 27;
constexpr std::string_view reset_sequence = "\x1b[0m";
constexpr std::string_view clear_sequence = "\x1b[H\x1b[2J";

// Negative results of next_byte.
constexpr int byte_end_of_input = -1;
constexpr int byte_interrupted = -2;

// What a signal handler needs to give the terminal back. Handlers cannot be
// handed an object, so the console that owns the terminal registers it here.
struct TerminalRescue {
  int fd = -1;
  termios saved{};
  volatile std::sig_atomic_t raw_active = 0;  // 1 while a key is read in raw mode
  volatile std::sig_atomic_t styled = 0;      // 1 when the colours must be reset
};
TerminalRescue rescue;

constexpr std::array<int, 4> fatal_signals{SIGTERM, SIGHUP, SIGQUIT, SIGINT};

extern "C" void rescue_terminal(int signal_number) {
  // Only async-signal-safe calls here.
  if (rescue.raw_active) tcsetattr(rescue.fd, TCSANOW, &rescue.saved);
  if (rescue.styled) (void)!write(STDOUT_FILENO, reset_sequence.data(), reset_sequence.size());
  // SA_RESETHAND put the default action back: the signal ends the program as usual.
  raise(signal_number);
}

bool styling_allowed(int input_fd, int output_fd) {
  if (!isatty(input_fd) || !isatty(output_fd)) return false;
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// Previous actions of the signals we took over, to put back on destruction.
std::array<struct sigaction, fatal_signals.size()> previous_actions{};
std::array<bool, fatal_signals.size()> taken_over{};

void take_over_signals() {
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    struct sigaction current {};
    if (sigaction(fatal_signals[i], nullptr, &current) != 0) continue;
    // Someone else (a BreakSignal, a shell that ignores the signal) decides.
    if (current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = rescue_terminal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    if (sigaction(fatal_signals[i], &action, &previous_actions[i]) == 0) taken_over[i] = true;
  }
}

void give_back_signals() {
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    if (taken_over[i]) sigaction(fatal_signals[i], &previous_actions[i], nullptr);
    taken_over[i] = false;
  }
}

}  // namespace

TerminalConsole::TerminalConsole(const BreakSignal* breaks, int input_fd, int output_fd)
    : breaks_(breaks), input_fd_(input_fd), output_fd_(output_fd) {
  styled_ = styling_allowed(input_fd, output_fd);
  keyboard_is_terminal_ = isatty(input_fd) != 0;
  if (keyboard_is_terminal_ || styled_) {
    rescue.fd = input_fd;
    rescue.styled = styled_ ? 1 : 0;
    take_over_signals();
  }
}

TerminalConsole::~TerminalConsole() {
  restore();
  if (keyboard_is_terminal_ || styled_) give_back_signals();
}

void TerminalConsole::restore() {
  if (styled_ && colour_changed_) {
    write_out(reset_sequence);
    colour_changed_ = false;
  }
  if (!current_line_.empty()) print("\n");
}

void TerminalConsole::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(output_fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // output is gone (closed pipe): nothing more can be shown
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TerminalConsole::print(std::string_view text) {
  write_out(text);
  const std::size_t last_end = text.rfind('\n');
  if (last_end == std::string_view::npos) {
    current_line_ += text;
  } else {
    current_line_.assign(text.substr(last_end + 1));
  }
}

void TerminalConsole::set_colour(int colour) {
  colour &= 15;
  if (styled_ && (colour != colour_ || !colour_changed_)) {
    write_out("\x1b[0;" + std::to_string(ansi_foreground[static_cast<std::size_t>(colour)]) + "m");
    colour_changed_ = true;
  }
  colour_ = colour;
}

void TerminalConsole::clear_screen() {
  if (styled_) {
    write_out(clear_sequence);
    current_line_.clear();
  } else if (!current_line_.empty()) {
    print("\n");  // keeps the next screen's text off the previous line
  }
}

void TerminalConsole::bell() { write_out("\a"); }

int TerminalConsole::next_byte() {
  if (buffer_at_ < buffer_.size()) return static_cast<unsigned char>(buffer_[buffer_at_++]);
  if (at_end_) return byte_end_of_input;

  sigset_t break_only;
  sigemptyset(&break_only);
  sigaddset(&break_only, SIGINT);
  for (;;) {
    // Ctrl+C is held back between the look at the flag and the wait, so a
    // break that arrives in between still ends the wait.
    sigset_t before;
    sigprocmask(SIG_BLOCK, &break_only, &before);
    if (breaks_ != nullptr && breaks_->arrived()) {
      sigprocmask(SIG_SETMASK, &before, nullptr);
      return byte_interrupted;
    }
    pollfd wait_for{input_fd_, POLLIN, 0};
    const int ready = ppoll(&wait_for, 1, nullptr, &before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      at_end_ = true;
      return byte_end_of_input;
    }

    std::array<char, 4096> chunk;
    const ssize_t count = ::read(input_fd_, chunk.data(), chunk.size());
    if (count > 0) {
      buffer_.assign(chunk.data(), static_cast<std::size_t>(count));
      buffer_at_ = 1;
      return static_cast<unsigned char>(buffer_[0]);
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    at_end_ = true;  // end of file, or a read error: either way no more input
    return byte_end_of_input;
  }
}

namespace {

ReadStatus status_of(int byte) {
  return byte == byte_interrupted ? ReadStatus::interrupted : ReadStatus::end_of_input;
}

}  // namespace

LineRead TerminalConsole::read_line() { return read_line_from_input(); }

LineRead TerminalConsole::read_line_from_input() {
  std::string line;
  for (;;) {
    const int byte = next_byte();
    if (byte < 0) {
      // A last line without its line end still counts as a line.
      if (byte == byte_end_of_input && !line.empty()) break;
      return {status_of(byte), {}};
    }
    if (byte == '\n') break;
    line += static_cast<char>(byte);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (keyboard_is_terminal_) {
    current_line_.clear();  // the terminal echoed the line and its Enter
  } else {
    print(line);
    print("\n");
  }
  return {ReadStatus::ok, std::move(line)};
}

KeyRead TerminalConsole::read_raw_key() {
  const bool fresh = buffer_at_ >= buffer_.size();
  termios saved{};
  const bool raw = tcgetattr(input_fd_, &saved) == 0;
  if (raw) {
    termios keys = saved;
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));  // ISIG stays: Ctrl+C is still a break
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    rescue.saved = saved;
    rescue.raw_active = 1;
    tcsetattr(input_fd_, TCSANOW, &keys);
  }
  const int byte = next_byte();
  if (raw) {
    tcsetattr(input_fd_, TCSANOW, &saved);
    rescue.raw_active = 0;
  }
  if (byte < 0) return {status_of(byte), 0};
  // A cursor or function key sends ESC [ ... or ESC O ... in one go. Like DOS,
  // which gave 0 before such a key's scan code, we give 0 (and drop the rest),
  // so an arrow key is not taken for ESC.
  if (byte == escape && fresh && buffer_at_ < buffer_.size() &&
      (buffer_[buffer_at_] == '[' || buffer_[buffer_at_] == 'O')) {
    buffer_at_ = buffer_.size();
    return {ReadStatus::ok, 0};
  }
  return {ReadStatus::ok, static_cast<char>(byte)};
}

KeyRead TerminalConsole::read_key() {
  if (keyboard_is_terminal_) return read_raw_key();
  const int byte = next_byte();
  if (byte < 0) return {status_of(byte), 0};
  return {ReadStatus::ok, static_cast<char>(byte)};
}

ReadStatus TerminalConsole::wait_key() {
  // The key that ends the wait is dropped, so no later read takes it as input.
  return read_key().status;
}

}  // namespace console
