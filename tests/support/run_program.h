// SPDX-License-Identifier: MIT
#pragma once
// Runs a built program the way a user's shell would, with piped standard
// input, and collects what it wrote and how it ended.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace test_support {

struct ProgramOptions {
  std::vector<std::string> arguments;
  std::string input;                                             // fed to standard input, then closed
  std::string working_directory;                                 // empty: the test's own
  std::vector<std::pair<std::string, std::string>> environment;  // set for the program
  std::vector<std::string> unset_environment;                    // removed for the program
  int timeout_seconds = 30;                                      // then the program is killed
  long stack_limit_kib = 0;                                      // > 0: the program's stack limit (ulimit -s)
};

struct ProgramRun {
  int status = -1;         // exit status; 128 + signal number when a signal ended it
  std::string out;         // standard output
  std::string err;         // standard error
  bool timed_out = false;  // the program had to be killed
};

inline ProgramRun run_program(const std::string& program, const ProgramOptions& options = {}) {
  ProgramRun run;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return run;

  const pid_t child = fork();
  if (child == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : options.unset_environment) unsetenv(name.c_str());
    if (options.stack_limit_kib > 0) {
      const rlim_t bytes = static_cast<rlim_t>(options.stack_limit_kib) * 1024;
      const rlimit limit{bytes, bytes};
      if (setrlimit(RLIMIT_STACK, &limit) != 0) _exit(125);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);

  // A program that stops reading must not stall the test on a full pipe.
  signal(SIGPIPE, SIG_IGN);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  std::size_t written = 0;
  int input_fd = in_pipe[1];
  if (options.input.empty()) {
    close(input_fd);
    input_fd = -1;
  }
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);

  while (out_fd >= 0 || err_fd >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timed_out = true;
      kill(child, SIGKILL);
      break;
    }
    pollfd fds[3] = {{input_fd, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    if (input_fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(input_fd, options.input.data() + written, options.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN) written = options.input.size();
      if (written == options.input.size()) {
        close(input_fd);
        input_fd = -1;
      }
    }
    for (auto [index, fd, text] : {std::tuple{1, &out_fd, &run.out}, std::tuple{2, &err_fd, &run.err}}) {
      if (*fd >= 0 && (fds[index].revents & (POLLIN | POLLHUP | POLLERR))) {
        char chunk[4096];
        const ssize_t n = read(*fd, chunk, sizeof chunk);
        if (n > 0) {
          text->append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          close(*fd);
          *fd = -1;
        }
      }
    }
  }
  for (int fd : {input_fd, out_fd, err_fd}) {
    if (fd >= 0) close(fd);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) run.status = 128 + WTERMSIG(wait_status);
  return run;
}

}  // namespace test_support
