// SPDX-License-Identifier: MIT
#pragma once
// Running test code as an unprivileged user, so that what depends on
// permissions is tested for real although CI runs as root: a built program
// through `setpriv`, a piece of the test in a child process that gives up
// root the way setpriv does. When the tests do not run as root they already
// are an unprivileged user and run everything as it is.
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "run_program.h"

namespace test_support {

inline constexpr uid_t nobody = 65534;  // user and group the unprivileged code runs as

inline bool running_as_root() { return ::geteuid() == 0; }

// Lets the unprivileged user into `path` (a folder of the test) and write there.
inline void open_to_everyone(const std::string& path) { ::chmod(path.c_str(), 0777); }

// `program` run as user and group `nobody` without other groups.
inline ProgramRun run_unprivileged(const std::string& program, ProgramOptions options = {}) {
  if (!running_as_root()) return run_program(program, options);
  options.arguments.insert(options.arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
  return run_program("/usr/bin/setpriv", options);
}

// Runs `body` in a child process as `nobody`; its answer (empty for "all
// well", else what went wrong) comes back through a pipe.
inline std::string as_unprivileged(const std::function<std::string()>& body) {
  int answer[2];
  if (::pipe(answer) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(answer[0]);
    std::string said;
    if (running_as_root() && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                              ::setresuid(nobody, nobody, nobody) != 0)) {
      said = "could not become nobody";
    } else {
      said = body();
    }
    const ssize_t ignored = ::write(answer[1], said.data(), said.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(answer[1]);
  std::string said;
  char chunk[512];
  for (ssize_t n; (n = ::read(answer[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    said.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the unprivileged part ended by signal " + std::to_string(WTERMSIG(status));
  return said;
}

}  // namespace test_support
