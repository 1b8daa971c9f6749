// SPDX-License-Identifier: MIT
// What the terminal view costs a whole run: a program run with its answers
// piped in and its output on a pseudo-terminal of a given size, once with the
// view and once without (QUARZINE_NO_PREVIEW=1), interleaved, for symbols,
// sixel and kitty terminals. The terminal side reads everything as it comes,
// as a fast terminal would. Prints per terminal the median wall time of each
// and their ratio, and with --instructions the instructions of one run of
// each under callgrind.
//
//   view_benchmark [--runs N] [--instructions] FOLDER ANSWERS PROGRAM
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Terminal {
  const char* name;
  const char* term;
  const char* colorterm;  // nullptr: unset
  unsigned short columns, rows;
  unsigned short cell_width_px, cell_height_px;
};

constexpr Terminal terminals[] = {
    {"symbols 80x24", "xterm-256color", "truecolor", 80, 24, 10, 20},
    {"symbols 200x60", "xterm-256color", "truecolor", 200, 60, 10, 20},
    {"sixel 80x24", "foot", nullptr, 80, 24, 10, 20},
    {"sixel 200x60", "foot", nullptr, 200, 60, 10, 20},
    {"kitty 80x24", "xterm-kitty", nullptr, 80, 24, 10, 20},
    {"kitty 200x60", "xterm-kitty", nullptr, 200, 60, 10, 20},
};

struct Run {
  double ms = 0;
  std::size_t output_bytes = 0;
  bool ok = false;
};

// One run of `argv` in `folder`, standard input from `answers`, output on a
// fresh pseudo-terminal of `terminal`'s size.
Run run_once(const Terminal& terminal, bool view, const std::string& folder, const std::string& answers,
             const std::vector<std::string>& argv) {
  winsize size{terminal.rows, terminal.columns, static_cast<unsigned short>(terminal.columns * terminal.cell_width_px),
               static_cast<unsigned short>(terminal.rows * terminal.cell_height_px)};
  const int input = ::open(answers.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) return {};
  int master = -1;
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    dup2(input, 0);
    setenv("TERM", terminal.term, 1);
    if (terminal.colorterm)
      setenv("COLORTERM", terminal.colorterm, 1);
    else
      unsetenv("COLORTERM");
    unsetenv("TERM_PROGRAM");
    unsetenv("KITTY_WINDOW_ID");
    unsetenv("TMUX");
    if (view)
      unsetenv("QUARZINE_NO_PREVIEW");
    else
      setenv("QUARZINE_NO_PREVIEW", "1", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ::close(input);
  if (child < 0) return {};
  Run run;
  char chunk[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n <= 0) break;  // EIO once the program and its children are gone
    run.output_bytes += static_cast<std::size_t>(n);
  }
  int status = 0;
  waitpid(child, &status, 0);
  run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  ::close(master);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Instructions of one run under callgrind; 0 when valgrind is not there.
long long instructions(const Terminal& terminal, bool view, const std::string& folder, const std::string& answers,
                       const std::vector<std::string>& argv) {
  std::string out_file = (std::filesystem::temp_directory_path() / "quarzine-view-callgrind.XXXXXX").string();
  const int fd = mkstemp(out_file.data());
  if (fd < 0) return 0;
  ::close(fd);
  std::vector<std::string> wrapped = {"valgrind", "--tool=callgrind", std::string("--callgrind-out-file=") + out_file};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  const Run run = run_once(terminal, view, folder, answers, wrapped);
  long long total = 0;
  std::ifstream in(out_file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
      total = std::atoll(line.c_str() + line.find(':') + 1);
      break;
    }
  }
  std::remove(out_file.c_str());
  return run.ok ? total : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  bool count_instructions = false;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--runs") == 0 && arg + 1 < argc)
      runs = std::max(1, std::atoi(argv[++arg]));
    else if (std::strcmp(argv[arg], "--instructions") == 0)
      count_instructions = true;
  }
  if (argc - arg < 3) {
    std::fprintf(stderr, "usage: view_benchmark [--runs N] [--instructions] FOLDER ANSWERS PROGRAM [ARGS...]\n");
    return 2;
  }
  const std::string folder = argv[arg], answers = argv[arg + 1];
  const std::vector<std::string> program(argv + arg + 2, argv + argc);

  std::printf("%-16s %10s %10s %8s %12s", "terminal", "view ms", "none ms", "ratio", "view bytes");
  if (count_instructions) std::printf(" %14s %14s", "view instr", "none instr");
  std::printf("   (goal: ratio at most 1.50)\n");
  int failures = 0;
  for (const Terminal& terminal : terminals) {
    std::vector<double> with_view, without;
    std::size_t bytes = 0;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
      const Run a = run_once(terminal, true, folder, answers, program);
      const Run b = run_once(terminal, false, folder, answers, program);
      ok = ok && a.ok && b.ok;
      with_view.push_back(a.ms);
      without.push_back(b.ms);
      bytes = a.output_bytes;
    }
    const double v = median(with_view), n = median(without);
    std::printf("%-16s %10.2f %10.2f %7.2fx %12zu", terminal.name, v, n, n > 0 ? v / n : 0.0, bytes);
    if (count_instructions) {
      std::printf(" %14lld %14lld", instructions(terminal, true, folder, answers, program),
                  instructions(terminal, false, folder, answers, program));
    }
    std::printf("%s\n", ok ? "" : "   (a run failed)");
    failures += !ok;
  }
  return failures == 0 ? 0 : 1;
}
