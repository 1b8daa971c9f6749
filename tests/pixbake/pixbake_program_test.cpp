// SPDX-License-Identifier: MIT
// The built pixbake, run as a user's shell runs it: piped input, then a
// pseudo-terminal for raw keys, Ctrl+C and the terminal's modes.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "kept_install_manifest.h"
#include "run_program.h"
#include "temp_folder.h"
#include "terminal_session.h"

namespace {

using test_support::eventually;
using test_support::line_mode;

// Runs the built pixbake as a child process and judges it from outside, by its exit status, its
// output, the files it touches and the terminal modes it leaves. The PixbakeProgram tests go
// through run_pixbake, which starts the program in a temporary folder with piped input and a
// chosen environment. The PixbakeInATerminal tests use a TerminalSession, where each key is typed
// only after the text that asks for it has appeared. Files and stub editors have to be in the
// folder before the program starts.
const std::string pixbake_binary = std::string(QUARZINE_BIN_DIR) + "/pixbake";

// On a pipe the title at the start of the dialogue reads exactly the same, so a test for the exit
// screen has to look at the end of the output or past its beginning.
constexpr std::string_view closing_lines =
    "Quarzine PIXBAKE - picture converter of the Quarzine picture tools\n"
    "Report problems on the project's issue tracker.\n";

// Arguments are passed on as separate strings with no shell in between, so blanks and empty
// arguments reach the program as written. The last parameter lets a test run a copy of the program
// from another place.
test_support::ProgramRun run_pixbake(const test_support::TempFolder& folder, std::vector<std::string> arguments,
                                     std::string input = {},
                                     std::vector<std::pair<std::string, std::string>> environment = {},
                                     const std::string& binary = pixbake_binary) {
  test_support::ProgramOptions options;
  options.arguments = std::move(arguments);
  options.input = std::move(input);
  options.working_directory = folder.path();
  options.environment = std::move(environment);
  options.environment.emplace_back("TERM", "xterm");  // pipes must stay plain all the same
  // A VISUAL set on the machine running the tests could take the place of the stub editor that a
  // test names in EDITOR.
  options.unset_environment = {"VISUAL"};
  return test_support::run_program(binary, options);
}

// A copy of pixbake in a bin/ folder with no share/quarzine/ beside it.
std::string pixbake_without_data_folder(const test_support::TempFolder& folder) {
  // Calling this twice for one folder works: an existing bin/ is left as it is and the old copy is
  // overwritten.
  std::filesystem::create_directory(folder / "bin");
  const std::filesystem::path copy = std::filesystem::path(folder.path()) / "bin" / "pixbake";
  std::filesystem::copy_file(pixbake_binary, copy, std::filesystem::copy_options::overwrite_existing);
  return copy.string();
}

// A file that cannot be opened gives an empty string, not an error, so a caller comparing two
// files must first make sure that one of them has text.
std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PixbakeProgram, TheVSwitchPrintsExactlyTheTwoClosingLines) {
  test_support::TempFolder folder;
  // Blanks around the switch and empty arguments beside it do not count, so {"", "/v", ""} is
  // still the single switch.
  for (std::vector<std::string> arguments : {std::vector<std::string>{"/V"}, {"/v"}, {" /V "}, {"", "/v", ""}}) {
    const test_support::ProgramRun run = run_pixbake(folder, arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, closing_lines);
    EXPECT_EQ(run.err, "");
  }
}

TEST(PixbakeProgram, TwoSwitchesStartTheDialogue) {
  test_support::TempFolder folder;
  // The input answers both paths with an empty line and leaves the menu with Esc, so the run ends
  // with status 0 and not for want of input.
  const test_support::ProgramRun run = run_pixbake(folder, {"/V", "/?"}, "\n\n\x1b");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("Quarzine PIXBAKE - picture"));
  EXPECT_NE(run.out.find("Save-path: "), std::string::npos);
}

TEST(PixbakeProgram, HelpRunsTheEditorOnThePresentFileOnly) {
  test_support::TempFolder folder;
  // The stub writes each argument followed by a bar, so the number of arguments and any blanks in
  // them can be seen. Its status 3 differs from what pixbake should return, which shows whether
  // the editor's status is passed on.
  folder.write("stub-editor", "#!/bin/sh\nprintf '%s|' \"$@\" > editor-arguments\nexit 3\n");
  std::filesystem::permissions(folder / "stub-editor", std::filesystem::perms::owner_all);
  const std::pair<std::string, std::string> editor{"EDITOR", folder / "stub-editor"};
  // The usual binary would find the help file in the build tree, and the message for a missing one
  // would never appear.
  const std::string uninstalled = pixbake_without_data_folder(folder);

  // Missing, then empty, and none installed: the same message, the editor not started.
  for (bool empty_file : {false, true}) {
    // The first pass has no file at all and the second an empty one; the order matters, as the
    // file stays once written.
    if (empty_file) folder.write("PIXBAKE.TXT", "");
    const test_support::ProgramRun run = run_pixbake(folder, {"/?"}, {}, {editor}, uninstalled);
    EXPECT_EQ(run.status, 1);  // the help was not opened
    EXPECT_EQ(run.out, "Can't find file: 'PIXBAKE.TXT'\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "editor-arguments"));
  }

  folder.write("PIXBAKE.TXT", "help\n");
  // This binary does have an installed help file to fall back on, so the bare name in the recorded
  // argument proves that the file in the current folder comes first.
  const test_support::ProgramRun run = run_pixbake(folder, {" /? "}, {}, {editor});
  EXPECT_EQ(run.status, 0);  // the editor's own result is not looked at
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("editor-arguments"), "PIXBAKE.TXT|");
}

// Without a help file of its own in the current folder (none, or an empty
// one), /? opens the one in share/quarzine/ beside the program's bin/: in the
// build tree, and where `make install` puts it.
TEST(PixbakeProgram, HelpFallsBackToTheInstalledHelpFile) {
  test_support::TempFolder folder;
  folder.write("stub-editor", "#!/bin/sh\nprintf '%s|' \"$@\" > editor-arguments\n");
  std::filesystem::permissions(folder / "stub-editor", std::filesystem::perms::owner_all);
  const std::pair<std::string, std::string> editor{"EDITOR", folder / "stub-editor"};
  const std::string help_text = file_text(std::string(QUARZINE_SOURCE_DIR) + "/examples/PIXBAKE.TXT");
  // Without this, an unreadable source file would give an empty text, and the comparisons below
  // could pass with empty help files.
  ASSERT_FALSE(help_text.empty());

  const std::filesystem::path build = std::filesystem::path(QUARZINE_BIN_DIR).parent_path();
  // The program hands the editor a resolved path, so the expected one is resolved too. canonical
  // throws if the file is not there, which fails the test at this point.
  const std::string in_build_tree = std::filesystem::canonical(build / "share" / "quarzine" / "PIXBAKE.TXT").string();
  for (bool empty_file : {false, true}) {
    SCOPED_TRACE(empty_file ? "an empty PIXBAKE.TXT here" : "no PIXBAKE.TXT here");
    if (empty_file) folder.write("PIXBAKE.TXT", "");
    // The record of the pass before must go, or a second run that never started the editor would
    // still find the right text.
    std::filesystem::remove(folder / "editor-arguments");
    const test_support::ProgramRun run = run_pixbake(folder, {"/?"}, {}, {editor});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folder.read("editor-arguments"), in_build_tree + "|");
    EXPECT_EQ(file_text(in_build_tree), help_text);
  }
  std::filesystem::remove(folder / "PIXBAKE.TXT");

  // Installed: the help file in share/quarzine/, none in bin/.
  const test_support::KeptInstallManifest kept(build);
  const std::filesystem::path prefix = std::filesystem::path(folder.path()) / "prefix";
  // The single quotes keep a path with blanks in one piece for the shell. Only standard output is
  // dropped, so an error from cmake still shows in the test's output.
  const std::string install = "cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  EXPECT_EQ(file_text(prefix / "share" / "quarzine" / "PIXBAKE.TXT"), help_text);
  EXPECT_FALSE(std::filesystem::exists(prefix / "bin" / "PIXBAKE.TXT"));
  // The program now starts from the new prefix, so the expected path lies there and no longer in
  // the build tree.
  const test_support::ProgramRun run = run_pixbake(folder, {"/?"}, {}, {editor}, (prefix / "bin" / "pixbake").string());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.read("editor-arguments"),
            std::filesystem::canonical(prefix / "share" / "quarzine" / "PIXBAKE.TXT").string() + "|");
}

TEST(PixbakeProgram, AnEditorThatCannotStartGetsOneLineOnStandardError) {
  test_support::TempFolder folder;
  folder.write("PIXBAKE.TXT", "help\n");
  // PATH holds only the temporary folder, so no editor installed on the machine can be found in
  // place of the missing one.
  const test_support::ProgramRun run =
      run_pixbake(folder, {"/?"}, {}, {{"EDITOR", folder / "no-such-editor"}, {"PATH", folder.path()}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // This has to come before the next check: for an empty string, find gives npos and size() - 1
  // wraps round to the same value, so the two would be equal.
  ASSERT_FALSE(run.err.empty());
  // The first line end is also the last byte, which means exactly one line.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;

  // An editor named with an escape sequence ($VISUAL or $EDITOR) is shown escaped.
  const test_support::ProgramRun odd = run_pixbake(folder, {"/?"}, {},
                                                   {{"EDITOR",
                                                     "\x1b]2;owned\x07"
                                                     "ed"},
                                                    {"PATH", folder.path()}});
  EXPECT_EQ(odd.status, 1);
  // Control bytes appear as three octal digits: escape, 0x1b, as 033 and the bell, 0x07, as 007.
  EXPECT_NE(odd.err.find("\\033]2;owned\\007ed"), std::string::npos) << odd.err;
  EXPECT_EQ(odd.err.find('\x1b'), std::string::npos) << odd.err;
}

TEST(PixbakeProgram, TheDialogueRunsUpToThePicturePromptAndEndsOnTheExitScreen) {
  test_support::TempFolder folder;
  folder.write("title.gif", "GIF89a");
  // The empty line takes the current folder for saving. "a,b"x is refused for the text after its
  // closing quote, and load/ is taken instead. In the menu 0 and the line end after it are no
  // valid keys; 3 is turned down with n, 4 is confirmed with y, and the rest is the picture name.
  const test_support::ProgramRun run = run_pixbake(folder, {}, "\n\"a,b\"x\nload/\n0\n3n4yTitle.Gif\n");
  EXPECT_EQ(run.status, 1);  // TITLE.DAT was not written
  EXPECT_EQ(run.err, "");
  const std::string expected_start =
      "Quarzine PIXBAKE - picture converter of the Quarzine picture tools\n"
      "Report problems on the project's issue tracker.\n\n"
      "Just type nothing or .\\ for the current directory.\n\n"
      "Save-path: \n"
      "Load-Path: \"a,b\"x\nRedo from start\n"
      "Load-Path: load/\n"
      "1) MENU.DAT      2) FIXED.DAT\n";
  EXPECT_TRUE(run.out.starts_with(expected_start)) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);              // no escape sequence on a pipe
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\a'), 3);  // for "0", "\n" and the failed load
  // The listing is of the current folder, where title.gif lies, and not of the load path, which
  // does not exist here.
  const std::string expected_end = "File: TITLE.DAT\nOk? [Y,N]\n" + std::filesystem::canonical(folder.path()).string() +
                                   "\n" + "title   .gif      \n";
  EXPECT_NE(run.out.find(expected_end), std::string::npos) << run.out;
  // A failed load still ends on the exit screen, with a bell, its message and the line of two
  // blanks before the closing lines. The name is shown as typed, joined to the load path.
  EXPECT_TRUE(
      run.out.ends_with(" Bytes free\nGif-file to load: Title.Gif\n"
                        "\aCan't load picture: 'load/Title.Gif' (path not found)\n  \n" +
                        std::string(closing_lines)))
      << run.out;
}

TEST(PixbakeProgram, EscInTheMenuShowsOnlyTheClosingLinesAfterTheMenu) {
  test_support::TempFolder folder;
  const test_support::ProgramRun run = run_pixbake(folder, {}, "\n\n\x1b");
  EXPECT_EQ(run.status, 0);
  // Clearing the screen writes nothing to a pipe, so the menu still stands right before the
  // closing lines.
  EXPECT_TRUE(run.out.ends_with("ESC) Exit Program\n\n" + std::string(closing_lines))) << run.out;
}

TEST(PixbakeProgram, EndOfInputAtAnyPromptEndsTheRunWithStatusOne) {
  // Each pair is the piped input and a part of the message that names what was being waited for.
  const std::pair<const char*, const char*> cases[] = {
      {"", "Save-path"},     {"x\n", "Load-Path"},
      {"x\n\n", "menu key"},  // the README's check: title, prompts and menu, then the message
      {"x\n\n1", "Y or N"},  {"x\n\n1y", "picture file"},
  };
  test_support::TempFolder folder;
  for (const auto& [input, awaited] : cases) {
    const test_support::ProgramRun run = run_pixbake(folder, {}, input);
    EXPECT_EQ(run.status, 1) << input;
    EXPECT_FALSE(run.timed_out) << input;
    EXPECT_TRUE(run.err.starts_with("pixbake: input ended before")) << run.err;
    EXPECT_NE(run.err.find(awaited), std::string::npos) << run.err;
    // The title line is 67 bytes long, so the contact line below it starts at offset 67. A search
    // from 100 misses that one and finds only a second, which the exit screen would print.
    EXPECT_EQ(run.out.find("Report problems on the project's issue tracker.\n", 100), std::string::npos)
        << "no exit screen: " << input;
    EXPECT_EQ(run.out.find('\a'), std::string::npos) << "no bell loop: " << input;
  }
  const test_support::ProgramRun menu_run = run_pixbake(folder, {}, "x\n\n");
  // The message goes to standard error, so the menu is the last thing on standard output.
  EXPECT_TRUE(
      menu_run.out.ends_with("Load-Path: \n1) MENU.DAT      2) FIXED.DAT\n"
                             "3) MOVING.DAT    4) TITLE.DAT\n5) TITLE1.DAT    6) TITLE2.DAT\n"
                             "7) BACK.DAT      8) GFX.DAT\n9) CONTROLS.DAT  A) PANEL.DAT\n\n"
                             "ESC) Exit Program\n\n"))
      << menu_run.out;
}

TEST(PixbakeInATerminal, KeysNeedNoEnterAndTheTerminalIsGivenBack) {
  test_support::TempFolder folder;
  test_support::TerminalSession session(pixbake_binary, folder.path());
  ASSERT_TRUE(session.wait_for("Save-path: "));
  // Unlike on a pipe, colours are sent here: 93 is bright yellow and 39 the terminal's own
  // foreground.
  EXPECT_NE(session.output().find("\x1b[0;93mQuarzine PIXBAKE \x1b[0;39m- picture"), std::string::npos)
      << session.output();
  session.type("\r");
  ASSERT_TRUE(session.wait_for("Load-Path: "));
  session.type("\r");
  ASSERT_TRUE(session.wait_for("ESC) Exit Program"));
  // The sequence begins with the same byte as the Esc key. Were that byte taken alone, the run
  // would leave the menu and the waits that follow would fail.
  session.type("\x1b[B");  // an arrow key rings the bell; it is not ESC
  ASSERT_TRUE(session.wait_for("\a"));
  session.type("4");  // no Enter
  ASSERT_TRUE(session.wait_for("File: TITLE.DAT"));
  // The text can arrive before the modes change, so the modes are polled and not read once. Both
  // flags must be off for this to hold.
  EXPECT_TRUE(eventually([&] { return !(session.modes().c_lflag & (ECHO | ICANON)); }));  // a key wait: raw
  session.type("y");
  ASSERT_TRUE(session.wait_for("Gif-file to load: "));
  // A line: the line editor reads it key by key and does the echo itself.
  EXPECT_TRUE(eventually([&] { return !(session.modes().c_lflag & (ECHO | ICANON)); }));
  session.type("pic.gif\r");
  ASSERT_TRUE(session.wait_for("issue tracker."));
  EXPECT_EQ(session.finish(), 1);  // no pic.gif: TITLE.DAT was not written
  // Modes belong to the terminal and outlive the process, so they are read after the program has
  // ended.
  EXPECT_TRUE(line_mode(session.modes()));
  EXPECT_TRUE(session.output().ends_with("\x1b[0m")) << session.output();
}

TEST(PixbakeInATerminal, CtrlCStopsTheRunWithABreakReport) {
  // One pass breaks at a line prompt and the other at the wait for a single key.
  for (bool at_menu : {false, true}) {
    test_support::TempFolder folder;
    test_support::TerminalSession session(pixbake_binary, folder.path());
    ASSERT_TRUE(session.wait_for("Save-path: "));
    if (at_menu) {
      session.type("\r\r");
      ASSERT_TRUE(session.wait_for("ESC) Exit Program"));
      // The menu text alone does not prove that keys are already read one by one, so the test
      // waits for line mode to be off before it sends Ctrl+C.
      ASSERT_TRUE(eventually([&] { return !(session.modes().c_lflag & ICANON); }));
    }
    session.type("\x03");
    EXPECT_EQ(session.finish(), 130) << at_menu;
    EXPECT_NE(session.output().find("*Break* in pixbake"), std::string::npos) << session.output();
    EXPECT_TRUE(line_mode(session.modes())) << at_menu;
  }
}

TEST(PixbakeInATerminal, TheTerminalIsGivenBackWhenPixbakeIsTerminated) {
  test_support::TempFolder folder;
  test_support::TerminalSession session(pixbake_binary, folder.path());
  ASSERT_TRUE(session.wait_for("Save-path: "));
  session.type("\r\r");
  ASSERT_TRUE(session.wait_for("ESC) Exit Program"));
  // Only with line mode off is there something to restore; ended any earlier, the program might
  // pass the last check without doing anything.
  ASSERT_TRUE(eventually([&] { return !(session.modes().c_lflag & ICANON); }));
  session.terminate();
  // SIGTERM is 15, so this is 143, the status a shell reports for a program ended by that signal.
  EXPECT_EQ(session.finish(), 128 + SIGTERM);
  EXPECT_TRUE(line_mode(session.modes()));
}

}  // namespace
