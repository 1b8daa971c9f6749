// SPDX-License-Identifier: MIT
// --help and --version of the built pixbake and tarvo: answered on standard
// output with status 0 before any dialogue, and only as the whole command
// line, so that the DOS switches and pixbake's tail rules stay as they are.
// qdat's version shows the same one version.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_folder.h"
#include "terminal_session.h"
#include "version/version.h"

namespace {

struct Program {
  std::string name;
  std::string binary;
};

const std::vector<Program> programs = {
    {"pixbake", std::string(QUARZINE_BIN_DIR) + "/pixbake"},
    {"tarvo", std::string(QUARZINE_BIN_DIR) + "/tarvo"},
};

test_support::ProgramRun run(const std::string& binary, std::vector<std::string> arguments, std::string input = {}) {
  test_support::TempFolder folder;
  test_support::ProgramOptions options;
  options.arguments = std::move(arguments);
  options.input = std::move(input);
  options.working_directory = folder.path();
  options.environment.emplace_back("TERM", "xterm");
  return test_support::run_program(binary, options);
}

// With no input, a dialogue would end with status 1: status 0 shows there was none.
TEST(StandardOptions, HelpAndVersionAnswerOnStandardOutputWithoutTheDialogue) {
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    const test_support::ProgramRun help = run(program.binary, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: " + program.name)) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find(program.name + "(1)"), std::string::npos) << "points to the man page";
    EXPECT_TRUE(help.out.ends_with("\n"));

    const test_support::ProgramRun version = run(program.binary, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, program.name + " (Quarzine picture tools) " + std::string(version::version) + "\n");
  }
  EXPECT_FALSE(std::string(version::version).empty());
}

// qdat's option parser answers --version with the same words as the other programs.
TEST(StandardOptions, QdatShowsTheProjectVersionAsTheOtherProgramsDo) {
  const test_support::ProgramRun qdat = run(std::string(QUARZINE_BIN_DIR) + "/qdat", {"--version"});
  EXPECT_EQ(qdat.status, 0);
  EXPECT_EQ(qdat.err, "");
  EXPECT_EQ(qdat.out, "qdat (Quarzine picture tools) " + std::string(version::version) + "\n");
}

TEST(StandardOptions, PixbakeHelpNamesTheDosSwitches) {
  const test_support::ProgramRun help = run(programs[0].binary, {"--help"});
  EXPECT_NE(help.out.find("  /V "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("  /? "), std::string::npos) << help.out;
}

// Other spellings are no options: pixbake starts its dialogue (ESC leaves the
// menu), tarvo ignores its arguments and asks its questions.
TEST(StandardOptions, OnlyTheWholeCommandLineInLowerCaseCounts) {
  const std::vector<std::vector<std::string>> near_misses = {
      {"--HELP"}, {"--Version"}, {"--help", "x"}, {"/V", "--version"}, {" --help"}, {"--help "}, {"-help"}, {"-V"},
  };
  for (const std::vector<std::string>& arguments : near_misses) {
    SCOPED_TRACE(arguments.front() + " (" + std::to_string(arguments.size()) + " words)");
    const test_support::ProgramRun pixbake = run(programs[0].binary, arguments, "\n\n\x1b");
    EXPECT_EQ(pixbake.status, 0);
    EXPECT_TRUE(pixbake.out.starts_with("Quarzine PIXBAKE ")) << pixbake.out;
    EXPECT_NE(pixbake.out.find("ESC) Exit Program"), std::string::npos) << pixbake.out;

    const test_support::ProgramRun tarvo = run(programs[1].binary, arguments);
    EXPECT_EQ(tarvo.status, 1);  // the input ended at the first question
    EXPECT_NE(tarvo.out.find("Save-path: "), std::string::npos) << tarvo.out;
    EXPECT_EQ(tarvo.out.find("Usage:"), std::string::npos) << tarvo.out;
  }
}

TEST(StandardOptions, AFailedWriteToStandardOutputEndsWithStatusOne) {
  for (const Program& program : programs) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(program.name + " " + option);
      test_support::ProgramOptions options;
      options.arguments = {"-c", "exec \"$0\" \"$1\" > /dev/full", program.binary, option};
      const test_support::ProgramRun full = test_support::run_program("/bin/sh", options);
      EXPECT_EQ(full.status, 1);
      EXPECT_TRUE(full.err.starts_with(program.name + ": cannot write to standard output")) << full.err;
      EXPECT_EQ(full.err.find('\n'), full.err.size() - 1) << "one line: " << full.err;
    }
  }
}

// The dialogue too: a full disk under standard output is said to be that, not
// taken for input that ended, though every answer is there.
TEST(StandardOptions, ADialogueOnAFullStandardOutputSaysSo) {
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    test_support::TempFolder folder;
    test_support::ProgramOptions options;
    options.arguments = {"-c", "exec \"$0\" > /dev/full", program.binary};
    options.input = "\n\n1YCARD.GIF\nA.GIF\nB.GIF\n";
    options.working_directory = folder.path();
    const test_support::ProgramRun full = test_support::run_program("/bin/sh", options);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, program.name + ": cannot write to standard output\n");
  }
}

// On a terminal too: no title, no alternate screen, the terminal's modes untouched.
TEST(StandardOptions, OnATerminalNothingButTheTextIsWritten) {
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    test_support::TempFolder folder;
    folder.write("start", "#!/bin/sh\nexec '" + program.binary + "' --help\n");
    std::filesystem::permissions(folder / "start", std::filesystem::perms::owner_all);
    test_support::TerminalSession session(folder / "start", folder.path());
    EXPECT_EQ(session.finish(), 0);
    EXPECT_NE(session.output().find("Usage: " + program.name), std::string::npos) << session.output();
    EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << session.output();
    EXPECT_TRUE(test_support::line_mode(session.modes()));
  }
}

}  // namespace
