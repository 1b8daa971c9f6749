// SPDX-License-Identifier: MIT
// The line editor and the preview on a real terminal (tmux), read as a person
// would read the screen.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tmux_session.h"

namespace {

using test_support::TmuxSession;
namespace fs = std::filesystem;

// The probes are test programs: they sit with the tests, not in bin/.
const std::string bin = QUARZINE_TEST_BIN_DIR;

#define SKIP_WITHOUT_TMUX() \
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed"

std::string screen_line(TmuxSession& tmux, std::size_t row) {
  const auto lines = TmuxSession::lines(tmux.screen());
  return row < lines.size() ? lines[row] : std::string();
}

TEST(LineEditorOnATerminal, EditsWithArrowsBackspaceAndShellKeys) {
  SKIP_WITHOUT_TMUX();
  TmuxSession tmux(bin + "/line_editor_probe 'Save-path: ' 'Load-Path: ' 'Again: '");
  ASSERT_TRUE(tmux.wait_for_prompt("Save-path:"));
  tmux.type("C:\\PICZ");
  tmux.keys({"BSpace", "Left", "Left"});
  tmux.type("X");
  tmux.keys({"End"});
  tmux.type("S\\");
  tmux.keys({"Home"});
  tmux.type(">");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("[>C:\\PXIC")) << tmux.screen();
  EXPECT_EQ(screen_line(tmux, 0), "Save-path: >C:\\PXICS\\") << "the prompt printed once, the answer after it";
  EXPECT_EQ(screen_line(tmux, 1), "[>C:\\PXICS\\]");

  ASSERT_TRUE(tmux.wait_for_prompt("Load-Path:"));
  tmux.type("one two three");
  tmux.keys({"C-w"});
  tmux.type("four");
  tmux.keys({"C-a", "C-d", "C-e", "Enter"});
  ASSERT_TRUE(tmux.wait_for_text("[ne two four]")) << tmux.screen();

  // History: Up brings back the last answer; Ctrl+U clears to the line start.
  ASSERT_TRUE(tmux.wait_for_prompt("Again:"));
  tmux.keys({"Up"});
  ASSERT_TRUE(tmux.wait_for_text("Again: ne two four"));
  tmux.keys({"C-u"});
  tmux.type("fresh");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("[fresh]")) << tmux.screen();
  EXPECT_EQ(tmux.wait_for_exit(), 0);
}

// ESC alone does nothing at a text prompt: neither the Enter nor the key
// after it is lost. Alt+key (ESC and the key at once) still moves by words.
TEST(LineEditorOnATerminal, EscapeAloneDoesNothingAndAltKeysStillWork) {
  SKIP_WITHOUT_TMUX();
  TmuxSession tmux(bin + "/line_editor_probe 'Save-path: ' 'Load-Path: ' 'Again: '");
  ASSERT_TRUE(tmux.wait_for_prompt("Save-path:"));
  tmux.type("abc");
  tmux.keys({"Escape"});
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("[abc]")) << "Enter right after ESC ends the line\n" << tmux.screen();

  ASSERT_TRUE(tmux.wait_for_prompt("Load-Path:"));
  tmux.keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // as a person presses the next key
  tmux.type("xy");
  tmux.keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("[xy]")) << "the keys after a lone ESC are typed as they are\n" << tmux.screen();

  ASSERT_TRUE(tmux.wait_for_prompt("Again:"));
  tmux.type("one two");
  tmux.keys({"M-b"});
  tmux.type("X");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("[one Xtwo]")) << tmux.screen();
  EXPECT_EQ(tmux.wait_for_exit(), 0);
}

TEST(LineEditorOnATerminal, PromptPrintedBeforeTheReadAndAfterRedoFromStart) {
  SKIP_WITHOUT_TMUX();
  TmuxSession tmux(bin + "/line_editor_probe 'Gif-file to load: '");
  ASSERT_TRUE(tmux.wait_for_prompt("Gif-file to load:"));
  tmux.type("a,b");
  tmux.keys({"Home", "Right", "C-k"});  // edits count from the typed text, not the prompt
  tmux.type(",c");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_prompt("Redo from start"));
  tmux.type("abc");
  tmux.keys({"Left", "BSpace", "Enter"});
  ASSERT_TRUE(tmux.wait_for_text("[ac]")) << tmux.screen();
  const auto lines = TmuxSession::lines(tmux.screen());
  ASSERT_GE(lines.size(), 4u) << tmux.screen();
  SCOPED_TRACE(tmux.screen());
  EXPECT_EQ(lines[0], "Gif-file to load: a,c");
  EXPECT_EQ(lines[1], "Redo from start");
  EXPECT_EQ(lines[2], "ac") << "nothing in front of the cursor after the refusal";
  EXPECT_EQ(lines[3], "[ac]");
}

TEST(LineEditorOnATerminal, TabCompletesPictureAndFolderNames) {
  SKIP_WITHOUT_TMUX();
  const fs::path folder = fs::temp_directory_path() / ("quarzine_tab_" + std::to_string(::getpid()));
  fs::create_directories(folder / "Pics");
  std::ofstream(folder / "Pics" / "TITLE.GIF") << "x";
  std::ofstream(folder / "Pics" / "title2.gif") << "x";
  TmuxSession tmux("cd '" + folder.string() + "' && " + bin + "/line_editor_probe 'Gif-file to load: '");
  ASSERT_TRUE(tmux.wait_for_prompt("Gif-file to load:"));
  tmux.type("pi");
  tmux.keys({"Tab"});
  ASSERT_TRUE(tmux.wait_for_text("Gif-file to load: pics\\")) << tmux.screen();
  tmux.type("t");
  tmux.keys({"Tab"});
  ASSERT_TRUE(tmux.wait_for_text("Gif-file to load: pics\\tITLE")) << tmux.screen();
  tmux.keys({"Tab"});  // two names start so: both are listed
  ASSERT_TRUE(tmux.wait_for_text("title2.gif")) << tmux.screen();
  tmux.type(".");
  tmux.keys({"Tab", "Enter"});
  ASSERT_TRUE(tmux.wait_for_text("[pics\\tITLE.GIF]")) << tmux.screen();
  EXPECT_EQ(tmux.wait_for_exit(), 0);
  fs::remove_all(folder);
}

TEST(LineEditorOnATerminal, CtrlCEndsTheReadAndRestoresTheTerminalMode) {
  SKIP_WITHOUT_TMUX();
  // The shell prints the terminal's settings before and after the run.
  TmuxSession tmux("stty -g > before.txt; " + bin +
                   "/line_editor_probe 'Save-path: '; stty -g > after.txt; "
                   "cmp -s before.txt after.txt && echo same-mode || echo changed-mode; rm -f before.txt after.txt");
  ASSERT_TRUE(tmux.walk({{"Save-path:", "abc", "C-c"}})) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for_text("<interrupted>")) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for_text("-mode")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("same-mode"), std::string::npos) << tmux.screen();
}

TEST(PreviewOnATerminal, AlternateScreenWhileShownAndBackAfterwards) {
  SKIP_WITHOUT_TMUX();
  TmuxSession tmux("env -u QUARZINE_NO_PREVIEW " + bin + "/preview_probe", 100, 40);
  ASSERT_TRUE(tmux.wait_for_format("#{alternate_on}", "1")) << tmux.screen();
  EXPECT_EQ(tmux.format("#{cursor_flag}"), "0") << "cursor hidden";
  // 100 x 40 cells hold the 4:3 picture as 100 x 38 cells from row 1, each
  // cell a half block (tmux sets colours only where they change).
  auto picture_rows = [](const std::string& screen) {
    int rows = 0;
    for (const std::string& line : TmuxSession::lines(screen)) rows += line.find("\u2580") != std::string::npos;
    return rows;
  };
  EXPECT_TRUE(tmux.wait_for([&](const std::string& s) { return picture_rows(s) == 38; }, true))
      << picture_rows(tmux.screen(true));

  tmux.resize(60, 20);
  EXPECT_TRUE(tmux.wait_for([&](const std::string& s) { return picture_rows(s) == 20; }, true))
      << "redrawn for the new size: " << picture_rows(tmux.screen(true));

  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_format("#{alternate_on}", "0"));
  ASSERT_TRUE(tmux.wait_for_text("left, shown"));
  EXPECT_EQ(tmux.format("#{cursor_flag}"), "1") << "cursor shown again";
  const auto lines = TmuxSession::lines(tmux.screen());
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0], "before") << "the normal screen is as it was";
  tmux.keys({"Enter"});
  EXPECT_EQ(tmux.wait_for_exit(), 0);
}

TEST(PreviewOnATerminal, NothingShownWhenAskedNotTo) {
  SKIP_WITHOUT_TMUX();
  struct Case {
    const char* what;
    const char* environment;
  };
  const Case cases[] = {{"QUARZINE_NO_PREVIEW", "QUARZINE_NO_PREVIEW=1"}, {"TERM=dumb", "TERM=dumb"}};
  for (const Case& c : cases) {
    TmuxSession tmux(std::string("env ") + c.environment + " " + bin + "/preview_probe");
    ASSERT_TRUE(tmux.wait_for_text("before")) << c.what;
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("left, not shown")) << c.what << "\n" << tmux.screen();
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0") << c.what;
    tmux.keys({"Enter"});
    EXPECT_EQ(tmux.wait_for_exit(), 0) << c.what;
  }
}

// The session probe sits on the graphics view in raw mode; each way out must
// leave the shell's terminal as it was: normal screen, cursor shown, same modes.
TEST(TerminalGivenBack, OnEveryWayOutOfTheGraphicsView) {
  SKIP_WITHOUT_TMUX();
  struct Case {
    const char* what;
    const char* key;  // typed at the probe; nullptr: `signal` is sent instead
    int signal;
  };
  const Case cases[] = {
      {"normal end", "q", 0},
      {"Ctrl+C without a break handler", "C-c", 0},
      {"SIGTERM", nullptr, SIGTERM},
      {"SIGHUP", nullptr, SIGHUP},
      {"SIGQUIT", nullptr, SIGQUIT},
      {"SIGPIPE", nullptr, SIGPIPE},
      {"SIGSEGV", "s", 0},
      {"SIGBUS", "b", 0},
      {"SIGFPE", "f", 0},
      {"SIGILL", "i", 0},
      {"SIGABRT", "a", 0},
      {"a write through a null pointer", "n", 0},
  };
  const fs::path folder = fs::temp_directory_path() / ("quarzine_rescue_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path pid_file = folder / "probe.pid";
    fs::remove(pid_file);
    // The shell catches Ctrl+C so that it goes on after the probe (an ignored
    // SIGINT would be inherited), and it stays, so the cursor can be looked at.
    TmuxSession tmux("cd '" + folder.string() + "' && trap : INT; stty -g > before.txt; env -u QUARZINE_NO_PREVIEW " +
                     bin +
                     "/session_probe probe.pid 2>/dev/null; echo status=$?; stty -g > after.txt; "
                     "cmp -s before.txt after.txt && echo same-mode || echo changed-mode; read done");
    ASSERT_TRUE(tmux.wait_for_view()) << tmux.screen();
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "0") << "cursor hidden on the graphics view";
    if (c.key != nullptr) {
      tmux.keys({c.key});
    } else {
      pid_t pid = 0;
      std::ifstream(pid_file) >> pid;
      ASSERT_GT(pid, 0);
      ASSERT_EQ(::kill(pid, c.signal), 0);
    }
    ASSERT_TRUE(tmux.wait_for_text("-mode")) << tmux.screen();
    const std::string screen = tmux.screen();
    EXPECT_NE(screen.find("same-mode"), std::string::npos) << screen;
    const bool normal_end = c.key != nullptr && std::string(c.key) == "q";
    EXPECT_EQ(screen.find("status=0\n") != std::string::npos, normal_end) << screen;
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
  }
  fs::remove_all(folder);
}

}  // namespace
