// SPDX-License-Identifier: MIT
#include "platform/command_interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace platform::dos {
namespace {

// Carries out an EDIT command line by starting a text editor of the host. The line is cut into
// verb and file name, the name is turned into a host path, and the candidate editors are tried in
// order until one starts. Each try forks, learns through a pipe whether the exec worked, and waits
// for the child to end. The caller ignores the keyboard signals during all the tries, while each
// child puts the old handling back before its exec.
constexpr const char* bad_command = "Bad command or file name";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it lives no longer than that text. Line ends are
// cut only at the back.
std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (is_blank(text.back()) || text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

// "code -w" -> {"code", "-w"}: split on blanks, no quoting, no shell.
std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    // Blanks at the end of the text leave start at its end; the test keeps that from adding an
    // empty word.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// The editors to try in order: $VISUAL, $EDITOR, `editor`, `vi`.
std::vector<std::vector<std::string>> editor_candidates() {
  std::vector<std::vector<std::string>> candidates;
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    if (const char* value = std::getenv(variable)) {
      std::vector<std::string> words = split_words(value);
      // A variable that is set but blank is passed over, so each candidate has at least the one
      // word that argv[0] and editor.front() rely on.
      if (!words.empty()) candidates.push_back(std::move(words));
    }
  }
  candidates.push_back({"editor"});
  candidates.push_back({"vi"});
  return candidates;
}

// While the editor runs, Ctrl+C and Ctrl+\ are the editor's: the caller
// ignores them, as system() does, and gets its own dispositions back.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int_);
    ::sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~IgnoreInterrupts() { restore(); }
  // A copy would put the old dispositions back a second time, when it is destroyed.
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;
  // The child needs this before its exec, because ignored signals stay ignored in the program that
  // the exec starts.
  void restore() const {
    ::sigaction(SIGINT, &old_int_, nullptr);
    ::sigaction(SIGQUIT, &old_quit_, nullptr);
  }

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

struct Spawn {
  bool started = false;
  int error = 0;  // errno of the failed start
};

// Starts argv[0] (searched in PATH) and waits for it. The exec's failure
// comes back through a pipe that closes by itself when the exec succeeds.
Spawn spawn_and_wait(const std::vector<std::string>& words, const IgnoreInterrupts& interrupts) {
  std::vector<char*> argv;
  // The pointers lead into words, which must stay unchanged until the exec; the cast only suits
  // execvp's parameter type.
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {false, errno};
  pid_t child = ::fork();
  if (child < 0) {
    // Saved first, since the close calls may change errno.
    int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {false, error};
  }
  if (child == 0) {
    interrupts.restore();
    ::execvp(argv[0], argv.data());
    int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status;
  // The child is waited for after a failed exec too, or it would stay behind as a zombie.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof error)) return {false, error};
  return {true, 0};
}

}  // namespace

CommandResult run_command_line(std::string_view command_line) {
  std::string_view line = trim(command_line);
  size_t verb_end = 0;
  while (verb_end < line.size() && !is_blank(line[verb_end])) ++verb_end;
  std::string_view verb = line.substr(0, verb_end);
  // Only the outer blanks go: "edit  MY PIC.TXT " gives the verb "edit" and the file "MY PIC.TXT".
  std::string_view file = trim(line.substr(verb_end));
  if (!ascii_equal_case_blind(verb, "EDIT")) return {false, bad_command};

  std::optional<std::string> host_file;
  // EDIT without a name is accepted and starts the editor with no file.
  if (!file.empty()) {
    host_file = resolve_host_path(file);
    if (!host_file) return {false, "Invalid drive"};
  }

  IgnoreInterrupts interrupts;
  std::string tried;
  int last_error = 0;
  for (std::vector<std::string>& editor : editor_candidates()) {
    if (host_file) editor.push_back(*host_file);
    Spawn spawn = spawn_and_wait(editor, interrupts);
    if (spawn.started) return {true, {}};
    last_error = spawn.error;
    if (!tried.empty()) tried += ", ";
    tried += editor.front();
  }
  // The message lists each program tried, but the reason is that of the last one alone.
  return {false, "Cannot start a text editor (tried " + tried + "): " + std::strerror(last_error)};
}

}  // namespace platform::dos
