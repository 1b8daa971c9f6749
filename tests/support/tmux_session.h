// SPDX-License-Identifier: MIT
#pragma once
// Runs a program in a private tmux server with a fixed window size, types at
// it and reads its screen as a person would. Every wait polls the screen up
// to a deadline instead of sleeping a fixed time.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// One step of a dialogue: what the screen shows once the program waits, then
// what is typed there: literal text (none when empty) and a key (a tmux key
// name; none when empty).
struct DialogueStep {
  std::string prompt;  // empty: the graphics view (the alternate screen) is up
  std::string text = {};
  std::string key = "Enter";
};

class TmuxSession {
 public:
  // How long a wait may take before it fails; generous for a busy sanitizer build.
  static constexpr std::chrono::seconds patience{20};

  static bool available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

  // Starts `command` (a shell command line) in a window of columns x rows.
  TmuxSession(const std::string& command, int columns = 100, int rows = 40) {
    static std::atomic<int> sessions{0};
    socket_ = "quarzine-test-" + std::to_string(::getpid()) + "-" + std::to_string(sessions++);
    config_ = std::filesystem::temp_directory_path() / (socket_ + ".conf");
    // No status line (the program gets every row) and the pane stays after the
    // program ends, so its last screen and exit status can be read (without
    // tmux's "Pane is dead" note, which would scroll the screen by a line).
    std::ofstream(config_) << "set -g status off\nset -g remain-on-exit on\nset -g remain-on-exit-format \"\"\n"
                           << "set -g history-limit 0\n"
                           << "set -g default-terminal screen-256color\n";
    // tmux closes the pane's terminal as soon as its process ends, dropping
    // output it has not read yet, which a loaded machine makes likely. So a
    // shell stays a moment after the command, and hands on its exit status.
    // Its traps only wait: they are not inherited, so the command gets every
    // signal as before.
    const std::string held = "trap : INT TERM HUP QUIT TSTP; (" + command + "); status=$?; sleep 0.3; exit $status";
    run("new-session -d -s main -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " + quote(held));
  }
  ~TmuxSession() {
    run("kill-server");
    std::error_code ignored;
    std::filesystem::remove(config_, ignored);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names: "Left", "BSpace", "Enter", "C-c", "Tab", "Escape", ...
  void keys(const std::vector<std::string>& names) {
    std::string line = "send-keys -t main:";
    for (const std::string& name : names) {
      line += ' ';
      line += quote(name);
    }
    run(line);
  }
  // Literal text, typed character by character.
  void type(const std::string& text) { run("send-keys -t main: -l " + quote(text)); }

  // The visible screen, one line per row; with `colours` it keeps the escape sequences.
  std::string screen(bool colours = false) {
    return output("capture-pane -p -t main:" + std::string(colours ? " -e" : ""));
  }
  // A tmux format, such as "#{alternate_on}" or "#{cursor_flag}".
  std::string format(const std::string& text) {
    std::string value = output("display-message -p -t main: " + quote(text));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // Appends every byte the program writes from now on to `file`, so a test can
  // see screens that come and go faster than it can look.
  void record_output(const std::filesystem::path& file) {
    run("pipe-pane -o -t main: " + quote("cat >> " + quote(file.string())));
  }
  // What was recorded so far, once `ready` holds for it or the deadline passes
  // (the bytes reach the file a moment after the screen).
  static std::string recorded(const std::filesystem::path& file, const std::function<bool(const std::string&)>& ready,
                              std::chrono::milliseconds deadline = patience) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      std::ifstream in(file, std::ios::binary);
      std::string bytes{std::istreambuf_iterator<char>(in), {}};
      if (ready(bytes) || std::chrono::steady_clock::now() > end) return bytes;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void resize(int columns, int rows) {
    run("resize-window -t main: -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }

  // Note: tmux leaves out the blanks at the end of each line.
  // Polls until `ready` holds for the screen, or the deadline passes.
  bool wait_for(const std::function<bool(const std::string&)>& ready, bool colours = false,
                std::chrono::milliseconds deadline = patience) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      if (ready(screen(colours))) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  bool wait_for_text(const std::string& text) {
    return wait_for([&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  bool wait_for_format(const std::string& text, const std::string& value,
                       std::chrono::milliseconds deadline = patience) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      if (format(text) == value) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Waits until the program reads keys one by one (its terminal has left line
  // mode), so what is typed next reaches its editor and not the line discipline.
  bool wait_for_key_input() {
    const std::string tty = format("#{pane_tty}");
    const auto end = std::chrono::steady_clock::now() + patience;
    for (;;) {
      std::string settings;
      if (FILE* pipe = ::popen(("stty -F " + quote(tty) + " -a 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) settings.append(buffer, got);
        ::pclose(pipe);
      }
      if (settings.find("-icanon") != std::string::npos) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Waits until the screen shows `prompt` and the program reads keys one by one.
  bool wait_for_prompt(const std::string& prompt) { return wait_for_text(prompt) && wait_for_key_input(); }
  // Waits until the graphics view is up (the alternate screen) and the program reads keys one by one.
  bool wait_for_view() { return wait_for_format("#{alternate_on}", "1") && wait_for_key_input(); }
  // Walks a dialogue: at each step's prompt, types its text and presses its
  // key. False at the first prompt that does not come; the screen shows where.
  bool walk(const std::vector<DialogueStep>& steps) {
    for (const DialogueStep& step : steps) {
      if (!(step.prompt.empty() ? wait_for_view() : wait_for_prompt(step.prompt))) return false;
      if (!step.text.empty()) type(step.text);
      if (!step.key.empty()) keys({step.key});
    }
    return true;
  }

  // Waits for the program to end; its exit status, or -1 when it did not end.
  int wait_for_exit() {
    if (!wait_for_format("#{pane_dead}", "1")) return -1;
    return std::atoi(format("#{pane_dead_status}").c_str());
  }

  // The screen's lines without trailing blanks, and without the empty lines at the end.
  static std::vector<std::string> lines(const std::string& screen) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < screen.size()) {
      std::size_t end = screen.find('\n', start);
      if (end == std::string::npos) end = screen.size();
      std::string line = screen.substr(start, end - start);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      result.push_back(line);
      start = end + 1;
    }
    while (!result.empty() && result.back().empty()) result.pop_back();
    return result;
  }

 private:
  static std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  std::string base() const { return "tmux -L " + socket_ + " -f " + quote(config_.string()) + " "; }
  void run(const std::string& arguments) { (void)std::system((base() + arguments + " >/dev/null 2>&1").c_str()); }
  std::string output(const std::string& arguments) {
    std::string result;
    if (FILE* pipe = ::popen((base() + arguments + " 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      std::size_t got;
      while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.append(buffer, got);
      ::pclose(pipe);
    }
    return result;
  }

  std::string socket_;
  std::filesystem::path config_;
};

}  // namespace test_support
