// SPDX-License-Identifier: MIT
#include "terminal/line_editor.h"

#include <histedit.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <termios.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cwchar>

#include "host/printable_name.h"
#include "terminal/path_completion.h"

namespace terminal {
namespace {

constexpr int history_size = 100;
constexpr int poll_interval_ms = 100;  // how often a wait looks at stop requests and the window size
constexpr unsigned char ctrl_c = 3;
constexpr unsigned char escape = 27;
// The bytes of a cursor key or an Alt+key come together; an ESC that nothing
// follows within this time was pressed on its own.
constexpr int escape_wait_ms = 50;

// Keys the usual terminals send for Home and End, beyond what terminfo names.
constexpr const char* home_keys[] = {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"};
constexpr const char* end_keys[] = {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"};

}  // namespace

struct LineEditor::Impl {
  Options options;
  FILE* in = nullptr;
  FILE* out = nullptr;
  EditLine* editline = nullptr;
  History* history = nullptr;
  std::string prompt;
  std::string completion_folder;  // the prefix the answer is joined to; empty: the current folder
  bool interrupted = false;
  int pending = -1;      // a byte read ahead after an ESC, 0..255; -1: none
  int suspend_key = -1;  // the terminal's Ctrl+Z character, 0..255; -1: none
  winsize window{};

  static Impl& of(EditLine* editline) {
    void* data = nullptr;
    el_get(editline, EL_CLIENTDATA, &data);
    return *static_cast<Impl*>(data);
  }

  static char* prompt_text(EditLine* editline) { return of(editline).prompt.data(); }

  enum class Got { byte, nothing, end, stop };

  // Reads one byte, waking up now and then to see whether to stop, whether the
  // window changed size and whether the program came back from a stop.
  // `wait_ms` < 0 waits for as long as it takes; else `nothing` after that long.
  Got read_byte(unsigned char& byte, int wait_ms) {
    if (pending >= 0) {
      byte = static_cast<unsigned char>(pending);
      pending = -1;
      return Got::byte;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms < 0 ? 0 : wait_ms);
    for (;;) {
      if (options.stop_requested && options.stop_requested()) {
        interrupted = true;
        return Got::stop;
      }
      if (options.resumed && options.resumed()) redraw();
      follow_window_size();
      const int ahead = options.typed_ahead ? options.typed_ahead() : -1;
      if (ahead >= 0) {
        byte = static_cast<unsigned char>(ahead);
        return Got::byte;
      }
      int wait = poll_interval_ms;
      if (wait_ms >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Got::nothing;
        wait = std::min<int>(wait, static_cast<int>(left.count()));
      }
      pollfd waiting{options.in_fd, POLLIN, 0};
      const int ready = poll(&waiting, 1, wait);
      if (ready < 0 && errno != EINTR) return Got::stop;
      if (ready <= 0) continue;
      char got_byte = 0;
      const ssize_t got = ::read(options.in_fd, &got_byte, 1);
      if (got == 0) return Got::end;
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return Got::stop;
      }
      byte = static_cast<unsigned char>(got_byte);
      return Got::byte;
    }
  }

  // The editor's line drawn again where the cursor is (after a stop).
  void redraw() { el_set(editline, EL_REFRESH); }

  // Ctrl+Z: the line editor keeps the terminal from sending SIGTSTP itself,
  // so the key does it. The handler of a console gives the terminal back
  // first; after fg the editor's modes and its line come back.
  void suspend() {
    struct sigaction current {};
    sigaction(SIGTSTP, nullptr, &current);
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) return;  // no job control here
    termios modes{};
    const bool known = tcgetattr(options.in_fd, &modes) == 0;
    raise(SIGTSTP);  // returns once the program is continued
    if (known) tcsetattr(options.in_fd, TCSANOW, &modes);
    if (options.resumed) options.resumed();
    redraw();
  }

  // Reads one character for the editor. 1: a character, 0: end of input, -1: stop.
  static int read_char(EditLine* editline, wchar_t* c) {
    Impl& self = of(editline);
    std::mbstate_t state{};
    for (;;) {
      unsigned char byte = 0;
      const Got got = self.read_byte(byte, -1);
      if (got == Got::end) return 0;
      if (got != Got::byte) return -1;
      if (byte == ctrl_c) {
        self.interrupted = true;
        return -1;
      }
      if (self.suspend_key >= 0 && byte == self.suspend_key) {
        self.suspend();
        continue;
      }
      if (byte == escape && std::mbsinit(&state)) {
        // ESC on its own, or right before Enter or another ESC, does nothing:
        // the editor would take it as the start of Alt+key and swallow the key.
        unsigned char next = 0;
        const Got after = self.read_byte(next, escape_wait_ms);
        if (after == Got::end) return 0;
        if (after == Got::stop) return -1;
        if (after == Got::nothing) continue;
        self.pending = next;
        if (next == '\r' || next == '\n' || next == escape) continue;
      }
      const char as_char = static_cast<char>(byte);
      const std::size_t used = std::mbrtowc(c, &as_char, 1, &state);
      if (used == static_cast<std::size_t>(-2)) continue;  // more bytes of one character follow
      if (used == static_cast<std::size_t>(-1)) {
        state = {};
        *c = byte;
      }
      return 1;
    }
  }

  void follow_window_size() {
    winsize now{};
    if (ioctl(options.out_fd, TIOCGWINSZ, &now) != 0) return;
    if (now.ws_col != window.ws_col || now.ws_row != window.ws_row) {
      window = now;
      el_resize(editline);
    }
  }

  static unsigned char complete(EditLine* editline, int) {
    Impl& self = of(editline);
    const LineInfo* line = el_line(editline);
    const std::string_view before(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer));
    const std::string_view word = before.substr(path_word_start(before));
    const PathCompletion completion = complete_path(word, self.completion_folder);
    if (!completion.insert.empty()) {
      if (el_insertstr(editline, completion.insert.c_str()) != 0) return CC_ERROR;
      return CC_REFRESH;
    }
    if (completion.candidates.size() < 2) return CC_REFRESH_BEEP;
    self.list_candidates(completion.candidates);
    return CC_REDISPLAY;
  }

  // The matching names in columns under the line, then the line again.
  void list_candidates(const std::vector<std::string>& names) const {
    std::size_t widest = 0;
    // The folder's names, shown with their control characters escaped.
    std::vector<std::string> shown;
    for (const std::string& name : names) shown.push_back(host::printable_name(name));
    for (const std::string& name : shown) widest = std::max(widest, name.size());
    const std::size_t cell = widest + 2;
    const std::size_t columns = std::max<std::size_t>(1, (window.ws_col > 0 ? window.ws_col : 80) / cell);
    std::string listing = "\n";
    for (std::size_t i = 0; i < shown.size(); ++i) {
      listing += shown[i];
      const bool line_end = (i + 1) % columns == 0 || i + 1 == shown.size();
      listing += line_end ? std::string("\n") : std::string(cell - shown[i].size(), ' ');
    }
    std::fputs(listing.c_str(), out);
    std::fflush(out);
  }
};

bool LineEditor::usable(int in_fd, int out_fd) { return isatty(in_fd) == 1 && isatty(out_fd) == 1; }

LineEditor::LineEditor(Options options) : impl_(std::make_unique<Impl>()) {
  Impl& self = *impl_;
  self.options = std::move(options);
  // The key that stops the program, as the terminal knows it before the editor changes its modes.
  termios modes{};
  if (tcgetattr(self.options.in_fd, &modes) == 0 && modes.c_cc[VSUSP] != _POSIX_VDISABLE) {
    self.suspend_key = modes.c_cc[VSUSP];
  }
  // Own streams on duplicates, so closing them leaves the program's descriptors alone.
  self.in = fdopen(dup(self.options.in_fd), "r");
  self.out = fdopen(dup(self.options.out_fd), "w");
  self.editline =
      el_init_fd("quarzine", self.in, self.out, self.out, self.options.in_fd, self.options.out_fd, self.options.out_fd);
  self.history = history_init();
  HistEvent event;
  history(self.history, &event, H_SETSIZE, history_size);
  history(self.history, &event, H_SETUNIQUE, 1);

  EditLine* el = self.editline;
  el_set(el, EL_CLIENTDATA, &self);
  el_set(el, EL_EDITOR, "emacs");
  el_set(el, EL_PROMPT, &Impl::prompt_text);
  el_set(el, EL_HIST, history, self.history);
  el_set(el, EL_GETCFN, &Impl::read_char);
  // The wide call keeps these static names; the narrow one copies them and never frees the copies.
  el_wset(el, EL_ADDFN, L"quarzine-complete", L"Complete a file or folder name", &Impl::complete);
  el_set(el, EL_BIND, "^I", "quarzine-complete", nullptr);
  // Ctrl+U and Ctrl+W as in shells: clear to the line start, rub out a word.
  el_set(el, EL_BIND, "^U", "vi-kill-line-prev", nullptr);
  el_set(el, EL_BIND, "^W", "ed-delete-prev-word", nullptr);
  for (const char* key : home_keys) el_set(el, EL_BIND, key, "ed-move-to-beg", nullptr);
  for (const char* key : end_keys) el_set(el, EL_BIND, key, "ed-move-to-end", nullptr);
  el_set(el, EL_BIND, "\x1b[3~", "ed-delete-next-char", nullptr);
  // Ctrl+C reaches the editor as a key while a line is typed, so it ends the
  // read as an interruption whatever the program does with SIGINT meanwhile.
  el_set(el, EL_SETTY, "-d", "-isig", nullptr);
  ioctl(self.options.out_fd, TIOCGWINSZ, &self.window);
}

LineEditor::~LineEditor() {
  Impl& self = *impl_;
  if (self.editline) el_end(self.editline);
  if (self.history) history_end(self.history);
  if (self.in) std::fclose(self.in);
  if (self.out) std::fclose(self.out);
}

void LineEditor::set_completion_folder(std::string prefix) { impl_->completion_folder = std::move(prefix); }

platform::console::LineRead LineEditor::read_line(std::string_view line_so_far) {
  Impl& self = *impl_;
  platform::console::LineRead result;
  self.prompt.assign(line_so_far);
  self.interrupted = false;
  // Back to the line start: the editor draws the text already there as its prompt.
  std::fputs("\r", self.out);
  std::fflush(self.out);
  int count = 0;
  const char* line = el_gets(self.editline, &count);
  if (line == nullptr || count <= 0) {
    // Leave the cursor on a fresh line, as Enter would have.
    std::fputs("\n", self.out);
    std::fflush(self.out);
    result.status =
        self.interrupted ? platform::console::ReadStatus::interrupted : platform::console::ReadStatus::end_of_input;
    return result;
  }
  result.text.assign(line, static_cast<std::size_t>(count));
  while (!result.text.empty() && (result.text.back() == '\n' || result.text.back() == '\r')) result.text.pop_back();
  if (!result.text.empty()) {
    HistEvent event;
    history(self.history, &event, H_ENTER, result.text.c_str());
  }
  return result;
}

}  // namespace terminal
