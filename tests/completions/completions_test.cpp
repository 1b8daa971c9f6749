// SPDX-License-Identifier: MIT
// The shell completions give real answers: each shell loads the files of
// completions/ (bash also with bash-completion's helpers, and without them)
// and completes command lines in a folder of sample files, the options
// offered are exactly those of each command's --help, and once installed
// each shell finds the files where its packages put theirs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Answers = std::set<std::string>;

const std::string source_completions = std::string(QUARZINE_SOURCE_DIR) + "/completions";
const std::string drivers = std::string(QUARZINE_SOURCE_DIR) + "/tests/completions";
const char* const bash_completion_script = "/usr/share/bash-completion/bash_completion";

enum class Shell { bash, bash_with_helpers, zsh, fish };

std::string shell_name(Shell shell) {
  switch (shell) {
    case Shell::bash:
      return "bash";
    case Shell::bash_with_helpers:
      return "bash_with_bash_completion";
    case Shell::zsh:
      return "zsh";
    case Shell::fish:
      return "fish";
  }
  return "?";
}

// ctest shows the shell in each test's name.
void PrintTo(Shell shell, std::ostream* out) { *out << shell_name(shell); }

bool found_on_path(const std::string& program) {
  test_support::ProgramOptions options;
  options.arguments = {"-c", "command -v \"$1\"", "sh", program};
  return test_support::run_program("/bin/sh", options).status == 0;
}

// Why the shell cannot be asked here, or nothing when it can.
std::optional<std::string> missing(Shell shell) {
  const std::string program = shell == Shell::bash_with_helpers ? "bash" : shell_name(shell);
  if (!found_on_path(program)) return program + " is not installed";
  if (shell == Shell::bash_with_helpers && !fs::exists(bash_completion_script)) {
    return "bash-completion is not installed";
  }
  return std::nullopt;
}

// A folder holding a few sample files, where the shells complete, and a home
// of their own for them.
class SampleFolder {
 public:
  SampleFolder() {
    for (const char* name : {"MENU.DAT", "Back.Dat", "CARD.GIF", "strip.gif", "pic.PNG", "notes.txt"}) {
      folder_.write(name, "");
    }
    fs::create_directory(folder_ / "pics");
    fs::create_directory(home_ / "config");
    fs::create_directory(home_ / "data");
  }
  const std::string& path() const { return folder_.path(); }

  // The shells' settings and data go to the scratch home, never the user's.
  test_support::ProgramOptions options_for(std::vector<std::string> arguments) const {
    test_support::ProgramOptions options;
    options.arguments = std::move(arguments);
    options.working_directory = folder_.path();
    options.environment = {{"HOME", home_.path()},
                           {"XDG_CONFIG_HOME", home_ / "config"},
                           {"XDG_DATA_HOME", home_ / "data"},
                           {"TERM", "xterm"},
                           {"LC_ALL", "C.UTF-8"}};
    options.unset_environment = {"BASH_ENV", "ENV", "ZDOTDIR", "BASH_COMPLETION_USER_DIR", "XDG_DATA_DIRS"};
    return options;
  }

 private:
  test_support::TempFolder folder_;
  test_support::TempFolder home_;
};

// The words a shell offers, without what only tells them apart on screen:
// fish's descriptions, the slash after a folder, fish's "--format=" before
// a value, and bash's quoting backslash.
Answers normalised(const std::string& output, const std::string& line) {
  const std::size_t last_blank = line.rfind(' ');
  const std::string last_word = line.substr(last_blank == std::string::npos ? 0 : last_blank + 1);
  const std::size_t equals = last_word.find('=');
  const std::string option_prefix = equals == std::string::npos ? "" : last_word.substr(0, equals + 1);
  Answers answers;
  std::istringstream lines(output);
  for (std::string word; std::getline(lines, word);) {
    word = word.substr(0, word.find('\t'));
    if (!option_prefix.empty() && word.starts_with(option_prefix)) word = word.substr(option_prefix.size());
    if (word.size() > 1 && word.ends_with('/')) word.pop_back();
    std::string unquoted;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (word[i] == '\\' && i + 1 < word.size()) ++i;
      unquoted += word[i];
    }
    if (!unquoted.empty()) answers.insert(unquoted);
  }
  return answers;
}

std::string program_of(const std::string& line) { return line.substr(0, line.find(' ')); }

// What the shell offers at the end of each line, run in `folder`. By
// default it loads the programs' files from completions/; given `installed`
// (the share folder of an installed tree), it finds them there as it would
// after an install, with the programs on PATH. zsh answers every line in one
// session (its compinit takes a while); bash and fish start for each.
std::vector<Answers> answers(Shell shell, const SampleFolder& folder, const std::vector<std::string>& lines,
                             const std::string& installed = "") {
  auto run = [&](std::vector<std::string> arguments) {
    // The shell is found on PATH, which the installed tree's test changes.
    test_support::ProgramOptions options = folder.options_for(std::move(arguments));
    if (!installed.empty()) {
      std::erase(options.unset_environment, "XDG_DATA_DIRS");
      options.environment.emplace_back("XDG_DATA_DIRS", installed);
      const char* path = std::getenv("PATH");
      options.environment.emplace_back("PATH", std::string(QUARZINE_BIN_DIR) + ":" + (path ? path : "/usr/bin:/bin"));
    }
    const test_support::ProgramRun result = test_support::run_program("/usr/bin/env", options);
    EXPECT_EQ(result.status, 0) << shell_name(shell) << " " << options.arguments.back() << "\n" << result.err;
    return result.out;
  };
  std::vector<Answers> found;
  if (shell == Shell::zsh) {
    std::vector<std::string> arguments = {
        "zsh", "-f", drivers + "/complete.zsh",
        installed.empty() ? source_completions : installed + "/zsh/vendor-completions"};
    arguments.insert(arguments.end(), lines.begin(), lines.end());
    std::istringstream output(run(arguments));
    std::string each;
    for (const std::string& line : lines) {
      // Each line's matches end at a line of one RS character.
      std::getline(output, each, '\x1e');
      found.push_back(normalised(each, line));
    }
    return found;
  }
  for (const std::string& line : lines) {
    const std::string program = program_of(line);
    std::vector<std::string> arguments;
    if (shell == Shell::fish) {
      // Installed, fish loads a program's completion itself, by its name.
      arguments = {"fish", "-c", installed.empty() ? "source $argv[2]; complete -C $argv[1]" : "complete -C $argv[1]",
                   line, source_completions + "/" + program + ".fish"};
    } else {
      arguments = {"bash", "--norc", "--noprofile", drivers + "/complete.bash"};
      if (shell == Shell::bash_with_helpers) arguments.push_back("--bash-completion");
      arguments.push_back(line);
      if (installed.empty()) arguments.push_back(source_completions + "/" + program + ".bash");
    }
    found.push_back(normalised(run(arguments), line));
  }
  return found;
}

const Answers all_targets{"MENU.DAT",   "FIXED.DAT", "MOVING.DAT",   "TITLE.DAT", "TITLE1.DAT",
                          "TITLE2.DAT", "BACK.DAT",  "CONTROLS.DAT", "GFX.DAT",   "PANEL.DAT"};
const Answers import_targets{"MENU.DAT", "FIXED.DAT", "TITLE.DAT",    "TITLE1.DAT", "TITLE2.DAT",
                             "BACK.DAT", "GFX.DAT",   "CONTROLS.DAT", "PANEL.DAT"};
const Answers every_file{"MENU.DAT", "Back.Dat", "CARD.GIF", "strip.gif", "pic.PNG", "notes.txt", "pics"};

struct Case {
  std::string line;  // the cursor at its end
  Answers expected;
  std::optional<Answers> zsh = std::nullopt;  // where zsh's own way differs
};

// The words offered for each line, the same in every shell.
const std::vector<Case> cases = {
    {"qdat ", {"export", "import", "moving", "palette", "template", "check", "view"}},
    {"qdat ex", {"export"}},
    {"qdat -", {"-h", "--help", "--version"}},
    // Folders and .DAT files in any case; with --as, since a renamed file may
    // have any name, every file.
    {"qdat export ", {"MENU.DAT", "Back.Dat", "pics"}},
    {"qdat export --as MENU.DAT ", every_file},
    {"qdat export -o pics --png -", {"-h", "--help", "--as", "--strip"}},
    {"qdat export --as ", all_targets},
    {"qdat export --as=me", {"MENU.DAT"}},
    {"qdat import ", {"CARD.GIF", "strip.gif", "pic.PNG", "pics"}},
    {"qdat import CARD.GIF ", import_targets},
    {"qdat import -o pics CARD.GIF ", import_targets},
    {"qdat import -o ", {"pics"}},
    // The three colour rules exclude each other.
    {"qdat import --nearest -", {"-h", "--help", "-o", "--output", "--mask", "--crop"}},
    {"qdat moving A.GIF B.GIF ", {"CARD.GIF", "strip.gif", "pic.PNG", "pics"}},
    // No fourth picture; zsh offers the options when no argument is left.
    {"qdat moving A.GIF B.GIF C.GIF ",
     {},
     Answers{"-h", "--help", "-o", "--output", "--mask", "--crop", "--by-colour", "--nearest", "--index"}},
    {"qdat palette ", all_targets},
    {"qdat palette t", {"TITLE.DAT", "TITLE1.DAT", "TITLE2.DAT"}},
    {"qdat palette MENU.DAT --format ", {"gpl", "act", "pal", "hex"}},
    {"qdat palette MENU.DAT --format=p", {"pal"}},
    {"qdat template FIXED.DAT -", {"-h", "--help", "-o", "--output", "--png", "--strip"}},
    {"qdat check ", {"MENU.DAT", "Back.Dat", "CARD.GIF", "strip.gif", "pic.PNG", "pics"}},
    {"qdat check --as TITLE.DAT ", every_file},
    {"qdat check --for ", all_targets},
    {"qdat check --index -", {"-h", "--help", "--for", "--as", "--mask", "--crop"}},
    {"qdat view ", {"MENU.DAT", "Back.Dat", "CARD.GIF", "strip.gif", "pic.PNG", "pics"}},
    {"qdat view --as TITLE.DAT ", every_file},
    // pixbake and tarvo take their words only as the whole command line.
    {"pixbake ", {"--help", "--version", "/V", "/?"}},
    {"pixbake /v", {"/V"}},
    {"pixbake CARD.GIF -", {}},
    {"tarvo ", {"--help", "--version"}},
    {"tarvo --v", {"--version"}},
    {"tarvo A -", {}},
};

class Completions : public testing::TestWithParam<Shell> {
 protected:
  void SetUp() override {
    if (const auto reason = missing(GetParam())) GTEST_SKIP() << *reason;
  }
  SampleFolder folder;
};

TEST_P(Completions, OfferTheWordsThatFitWhereTheCursorIs) {
  std::vector<std::string> lines;
  for (const Case& example : cases) lines.push_back(example.line);
  const std::vector<Answers> found = answers(GetParam(), folder, lines);
  ASSERT_EQ(found.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Answers& expected = GetParam() == Shell::zsh && cases[i].zsh ? *cases[i].zsh : cases[i].expected;
    EXPECT_EQ(found[i], expected) << "'" << cases[i].line << "'";
  }
}

// The options are the first words of --help's indented lines ("  -o,--output TEXT").
Answers options_in_help(const std::string& help) {
  Answers options;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  -") && !line.starts_with("  /")) continue;
    std::istringstream names(line.substr(2, line.find(' ', 2) - 2));
    for (std::string name; std::getline(names, name, ',');) options.insert(name);
  }
  return options;
}

std::string help_of(const std::string& program, std::vector<std::string> arguments) {
  test_support::ProgramOptions options;
  options.arguments = std::move(arguments);
  options.arguments.push_back("--help");
  const test_support::ProgramRun run =
      test_support::run_program(std::string(QUARZINE_BIN_DIR) + "/" + program, options);
  EXPECT_EQ(run.status, 0) << program << " " << run.err;
  return run.out;
}

// A program that gains an option or a command fails here until each shell
// offers it.
TEST_P(Completions, OfferEveryOptionAndCommandTheProgramsHelpNames) {
  const std::string help = help_of("qdat", {});
  Answers commands;
  std::istringstream help_lines(help.substr(help.find("\nSubcommands:\n") + 1));
  for (std::string line; std::getline(help_lines, line);) {
    if (line.starts_with("  ")) commands.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  EXPECT_EQ(commands.size(), 7u) << help;

  // Each line, and the words its program's --help gives for it.
  std::vector<std::pair<std::string, Answers>> expected = {{"qdat -", options_in_help(help)}, {"qdat ", commands}};
  for (const std::string& command : commands) {
    expected.emplace_back("qdat " + command + " -", options_in_help(help_of("qdat", {command})));
  }
  for (const char* program : {"pixbake", "tarvo"}) {
    expected.emplace_back(std::string(program) + " ", options_in_help(help_of(program, {})));
    EXPECT_GE(expected.back().second.size(), 2u) << program;
  }
  std::vector<std::string> lines;
  for (const auto& [line, words] : expected) lines.push_back(line);
  const std::vector<Answers> found = answers(GetParam(), folder, lines);
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(found[i], expected[i].second) << "'" << expected[i].first << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(EachShell, Completions,
                         testing::Values(Shell::bash, Shell::bash_with_helpers, Shell::zsh, Shell::fish),
                         [](const testing::TestParamInfo<Shell>& info) { return shell_name(info.param); });

// bash has no pattern quoting of its own for a word it is given: pixbake's
// /? comes quoted, so that the shell passes it on as typed.
TEST(BashCompletion, QuotesPixbakesQuestionMark) {
  if (const auto reason = missing(Shell::bash)) GTEST_SKIP() << *reason;
  SampleFolder folder;
  test_support::ProgramOptions options =
      folder.options_for({"--norc", drivers + "/complete.bash", "pixbake /?", source_completions + "/pixbake.bash"});
  EXPECT_EQ(test_support::run_program("/bin/bash", options).out, "/\\?\n");
}

// Installed, each shell finds each program's completion by the program's
// name: bash-completion's loader and fish in the share folders of
// XDG_DATA_DIRS, zsh in the vendor folder on its fpath.
TEST(InstalledCompletions, EachShellFindsThemWhereItsPackagesPutTheirs) {
  test_support::TempFolder prefix;
  test_support::ProgramOptions install;
  install.arguments = {"--install", QUARZINE_BUILD_DIR, "--prefix", prefix.path(), "--component", "completions"};
  const test_support::ProgramRun installed = test_support::run_program(QUARZINE_CMAKE_COMMAND, install);
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  EXPECT_EQ(prefix.names("share"), (std::vector<std::string>{"bash-completion", "fish", "zsh"}));
  EXPECT_EQ(prefix.names("share/bash-completion/completions"), (std::vector<std::string>{"pixbake", "qdat", "tarvo"}));
  EXPECT_EQ(prefix.names("share/zsh/vendor-completions"), (std::vector<std::string>{"_pixbake", "_qdat", "_tarvo"}));
  EXPECT_EQ(prefix.names("share/fish/vendor_completions.d"),
            (std::vector<std::string>{"pixbake.fish", "qdat.fish", "tarvo.fish"}));

  SampleFolder folder;
  const std::string share = prefix / "share";
  for (const Shell shell : {Shell::bash_with_helpers, Shell::zsh, Shell::fish}) {
    SCOPED_TRACE(shell_name(shell));
    if (const auto reason = missing(shell)) {
      std::printf("Left out: %s\n", reason->c_str());
      continue;
    }
    EXPECT_EQ(answers(shell, folder, {"qdat ex", "pixbake /", "tarvo -"}, share),
              (std::vector<Answers>{{"export"}, {"/V", "/?"}, {"--help", "--version"}}));
  }
}

}  // namespace
