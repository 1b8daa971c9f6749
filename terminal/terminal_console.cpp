// SPDX-License-Identifier: MIT
#include "terminal/terminal_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/break_signal.h"
#include "host/printable_name.h"
#include "terminal/line_editor.h"
#include "terminal/terminal_preview.h"
#include "terminal/terminal_rescue.h"

namespace terminal {

using namespace platform::console;
using host::BreakSignal;
using host::printable_name;
namespace {

// ANSI foreground codes for the DOS text colours 0..15. Light grey, the normal
// colour, is the terminal's own foreground (39): white (37) is unreadable on a
// light background.
constexpr std::array<int, 16> ansi_foreground{30, 34, 32, 36, 31, 35, 33, 39, 90, 94, 92, 96, 91, 95, 93, 97};

constexpr char escape = 27;
constexpr std::string_view reset_sequence = "\x1b[0m";
constexpr std::string_view clear_sequence = "\x1b[H\x1b[2J";
// A screen's worth of text is a few kilobytes; a long listing keeps its end.
constexpr std::size_t shown_limit = 256 * 1024;

// Negative results of next_byte.
constexpr int byte_end_of_input = -1;
constexpr int byte_interrupted = -2;

bool terminal_named(const char* term) { return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0; }

bool styling_allowed(int input_fd, int output_fd) {
  if (!isatty(input_fd) || !isatty(output_fd)) return false;
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') return false;
  return terminal_named(std::getenv("TERM"));
}

}  // namespace

TerminalConsole::TerminalConsole(const BreakSignal* breaks, int input_fd, int output_fd)
    : breaks_(breaks), input_fd_(input_fd), output_fd_(output_fd) {
  styled_ = styling_allowed(input_fd, output_fd);
  keyboard_is_terminal_ = isatty(input_fd) != 0;
  editing_ = terminal::LineEditor::usable(input_fd, output_fd) && terminal_named(std::getenv("TERM"));
  if (keyboard_is_terminal_ || styled_) {
    rescue_ = std::make_unique<terminal::TerminalRescue>(keyboard_is_terminal_ ? input_fd : -1, output_fd, styled_);
  }
  if (rescue_ && rescue_->has_modes()) {
    quiet_modes_ = rescue_->original_modes();
    quiet_modes_.c_lflag &= static_cast<tcflag_t>(~ECHO);
    set_modes(quiet_modes_);
  }
}

TerminalConsole::~TerminalConsole() {
  editor_.reset();  // the editor puts back the modes it found; ours follow
  restore();
}

void TerminalConsole::set_modes(const termios& modes) {
  if (output_failed_ || !rescue_ || !rescue_->has_modes()) return;
  tcsetattr(input_fd_, TCSANOW, &modes);
}

void TerminalConsole::restore() {
  if (preview_ != nullptr && preview_->showing()) {
    preview_->leave();
    if (rescue_) rescue_->set_alternate_screen(false);
  }
  if (styled_ && colour_changed_) {
    write_out(reset_sequence);
    colour_changed_ = false;
  }
  if (!current_line_.empty()) print("\n");
  if (rescue_ && rescue_->has_modes()) set_modes(rescue_->original_modes());
}

void TerminalConsole::output_gone() {
  if (output_failed_) return;
  // Nobody sees the screen any more: give the keyboard back now, ask nothing more.
  if (rescue_ && rescue_->has_modes()) tcsetattr(input_fd_, TCSANOW, &rescue_->original_modes());
  output_failed_ = true;
  at_end_ = true;
  buffer_.clear();
  buffer_at_ = 0;
}

void TerminalConsole::write_out(std::string_view bytes) {
  while (!bytes.empty() && !output_failed_) {
    const ssize_t written = ::write(output_fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{output_fd_, POLLOUT, 0};
      if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    output_gone();  // EIO (hung up), EPIPE with SIGPIPE ignored, ...
  }
}

void TerminalConsole::graphics_mode_changed(bool graphics) {
  if (preview_ == nullptr) return;
  if (graphics) {
    preview_->enter();
  } else {
    preview_->leave();
  }
  if (rescue_) rescue_->set_alternate_screen(preview_->showing());
}

void TerminalConsole::present_graphics() {
  if (preview_ != nullptr) preview_->flush();
}

void TerminalConsole::hand_over_terminal() {
  if (styled_ && colour_changed_) {
    write_out(reset_sequence);
    colour_changed_ = false;
  }
  if (rescue_) rescue_->set_handed_over(true);
  if (rescue_ && rescue_->has_modes()) set_modes(rescue_->original_modes());
}

void TerminalConsole::take_back_terminal() {
  set_modes(quiet_modes_);
  if (rescue_) rescue_->set_handed_over(false);
}

void TerminalConsole::note_shown(std::string_view bytes) {
  if (!styled_) return;
  shown_ += bytes;
  if (shown_.size() > shown_limit) {
    // Keep whole lines: drop the oldest up to a line end.
    const std::size_t cut = shown_.find('\n', shown_.size() - shown_limit);
    shown_.erase(0, cut == std::string::npos ? shown_.size() - shown_limit : cut + 1);
  }
}

void TerminalConsole::draw_again(bool up_to_current_line) {
  if (output_failed_) return;
  if (preview_ != nullptr && preview_->showing()) {
    // Leaving and entering again makes the next frame a whole one.
    preview_->leave();
    preview_->enter();
    if (rescue_) rescue_->set_alternate_screen(preview_->showing());
    preview_->flush();
    return;
  }
  if (!styled_) return;
  std::string_view text = shown_;
  if (up_to_current_line && text.size() >= current_line_.size() && text.ends_with(current_line_)) {
    text.remove_suffix(current_line_.size());
  }
  write_out(clear_sequence);
  write_out(text);
}

bool TerminalConsole::redraw_if_resumed(bool up_to_current_line) {
  if (!rescue_ || !rescue_->take_resumed()) return false;
  draw_again(up_to_current_line);
  return true;
}

void TerminalConsole::set_completion_folder(std::string_view prefix) {
  completion_folder_.assign(prefix);
  if (editor_) editor_->set_completion_folder(completion_folder_);
}

void TerminalConsole::print(std::string_view text) {
  write_out(text);
  note_shown(text);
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
    const std::string sequence = "\x1b[0;" + std::to_string(ansi_foreground[static_cast<std::size_t>(colour)]) + "m";
    write_out(sequence);
    note_shown(sequence);
    colour_changed_ = true;
  }
  colour_ = colour;
}

void TerminalConsole::clear_screen() {
  if (styled_) {
    write_out(clear_sequence);
    current_line_.clear();
    shown_.clear();
    // What is printed next keeps the colour that was set before the clear.
    if (colour_changed_) {
      note_shown("\x1b[0;" + std::to_string(ansi_foreground[static_cast<std::size_t>(colour_)]) + "m");
    }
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
      if (errno == EINTR) {
        redraw_if_resumed(false);
        continue;
      }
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

ReadStatus status_of(int byte) { return byte == byte_interrupted ? ReadStatus::interrupted : ReadStatus::end_of_input; }

}  // namespace

LineRead TerminalConsole::read_line() {
  if (output_failed_) return {ReadStatus::output_lost, {}};
  return editing_ ? read_line_with_editor() : read_line_from_input();
}

LineRead TerminalConsole::read_line_with_editor() {
  if (!editor_) {
    terminal::LineEditor::Options options;
    options.in_fd = input_fd_;
    options.out_fd = output_fd_;
    options.stop_requested = [this] { return breaks_ != nullptr && breaks_->arrived(); };
    // Keys that came in with the last key press are typed first.
    options.typed_ahead = [this]() -> int {
      if (buffer_at_ >= buffer_.size()) return -1;
      return static_cast<unsigned char>(buffer_[buffer_at_++]);
    };
    options.resumed = [this] { return redraw_if_resumed(true); };
    editor_ = std::make_unique<terminal::LineEditor>(std::move(options));
    editor_->set_completion_folder(completion_folder_);
  }
  LineRead line = editor_->read_line(current_line_);
  set_modes(quiet_modes_);  // the editor leaves the terminal echoing
  // The editor showed the answer after what was on the line, and ended the line.
  if (line.status == ReadStatus::ok) note_shown(printable_name(line.text) + "\n");
  current_line_.clear();
  if (line.status == ReadStatus::interrupted || (breaks_ != nullptr && breaks_->arrived())) {
    line.status = ReadStatus::interrupted;
    line.text.clear();
  } else if (line.status == ReadStatus::end_of_input) {
    at_end_ = true;
  }
  return line;
}

LineRead TerminalConsole::read_line_from_input() {
  if (keyboard_is_terminal_) {
    // The terminal's own line editing, with its echo, for this line only.
    termios echoing = quiet_modes_;
    echoing.c_lflag |= ECHO;
    set_modes(echoing);
  }
  std::string line;
  ReadStatus status = ReadStatus::ok;
  for (;;) {
    const int byte = next_byte();
    if (byte < 0) {
      // A last line without its line end still counts as a line.
      if (byte == byte_end_of_input && !line.empty()) break;
      status = status_of(byte);
      break;
    }
    if (byte == '\n') break;
    line += static_cast<char>(byte);
  }
  if (keyboard_is_terminal_) set_modes(quiet_modes_);
  if (status != ReadStatus::ok) return {status, {}};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (keyboard_is_terminal_) {
    current_line_.clear();  // the terminal echoed the line and its Enter
  } else {
    print(printable_name(line));  // the echo reads like a session, and like one it is safe to show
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
    set_modes(keys);
  }
  const int byte = next_byte();
  if (raw) set_modes(saved);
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
  if (output_failed_) return {ReadStatus::output_lost, 0};
  if (keyboard_is_terminal_) return read_raw_key();
  const int byte = next_byte();
  if (byte < 0) return {status_of(byte), 0};
  return {ReadStatus::ok, static_cast<char>(byte)};
}

ReadStatus TerminalConsole::wait_key() {
  // The user looks at the graphics screen while waiting: it shows as it is now.
  if (preview_ != nullptr) preview_->show_now();
  // The key that ends the wait is dropped, so no later read takes it as input.
  return read_key().status;
}

}  // namespace terminal
