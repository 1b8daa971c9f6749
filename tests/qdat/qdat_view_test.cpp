// SPDX-License-Identifier: MIT
// qdat view on a real terminal (tmux): the picture drawn on the alternate
// screen until a key, the terminal given back; side by side when wide; and
// without a terminal nothing is shown and the reason given.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "examples/sample_pictures.h"
#include "qdat_fixture.h"
#include "tmux_session.h"

namespace {

using test_support::TmuxSession;
namespace fs = std::filesystem;

#define SKIP_WITHOUT_TMUX() \
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed"

struct Workspace {
  test_support::TempFolder folder;
  Workspace() {
    const encode::Target menu = *encode::find_target("MENU.DAT");
    EXPECT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
    EXPECT_EQ(qdat_test::qdat(folder, {"import", "CARD.GIF", "MENU.DAT"}).status, 0);
  }
  // qdat starts only once `recording` exists, so the recording holds its first bytes too.
  std::string command(const std::string& arguments, const fs::path& recording) const {
    return "cd '" + folder.path() + "' && while [ ! -e '" + recording.string() + "' ]; do sleep 0.01; done && " +
           "exec env -u QUARZINE_NO_PREVIEW " + qdat_test::qdat_binary + " " + arguments;
  }
};

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
  return found;
}

// The rightmost column (1-based) a frame's cursor moves reach.
int rightmost_cursor_column(const std::string& bytes) {
  static const std::regex move("\x1b\\[([0-9]+);([0-9]+)H");
  int rightmost = 0;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), move); it != std::sregex_iterator(); ++it) {
    rightmost = std::max(rightmost, std::stoi((*it)[2].str()));
  }
  return rightmost;
}

// Runs `arguments` in a window `columns` wide: the view must come up, draw,
// wait for a key and give the terminal back. Gives what the program wrote.
std::string view_and_leave(const Workspace& workspace, const std::string& arguments, int columns) {
  const fs::path recording = fs::path(workspace.folder.path()) / "screen.bytes";
  fs::remove(recording);
  TmuxSession tmux(workspace.command(arguments, recording), columns, 40);
  tmux.record_output(recording);
  EXPECT_TRUE(tmux.wait_for_view()) << tmux.screen();
  EXPECT_EQ(tmux.format("#{cursor_flag}"), "0");
  const std::string drawn =
      TmuxSession::recorded(recording, [](const std::string& b) { return b.find("\x1b[?2026l") != std::string::npos; });
  EXPECT_GT(count(tmux.screen(true), "\x1b["), 50u) << "a picture in colours on the screen";
  tmux.keys({"x"});
  EXPECT_EQ(tmux.wait_for_exit(), 0);
  EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
  const std::string all =
      TmuxSession::recorded(recording, [](const std::string& b) { return b.find("\x1b[?1049l") != std::string::npos; });
  EXPECT_NE(all.find("\x1b[0m\x1b[?25h\x1b[?1049l", all.rfind("\x1b[?2026l")), std::string::npos)
      << "attributes reset, cursor shown, normal screen back after the last frame";
  EXPECT_TRUE(TmuxSession::lines(tmux.screen()).empty()) << tmux.screen();
  return drawn;
}

TEST(QdatView, ADatFileIsDrawnUntilAKeyAndTheTerminalIsGivenBack) {
  SKIP_WITHOUT_TMUX();
  Workspace workspace;
  const std::string drawn = view_and_leave(workspace, "view MENU.DAT", 100);
  EXPECT_EQ(count(drawn, "\x1b[?1049h"), 1u);
  EXPECT_LE(rightmost_cursor_column(drawn), 100);
}

TEST(QdatView, APictureAsATargetShowsTheGamesViewBesideItsOwnColoursWhenWide) {
  SKIP_WITHOUT_TMUX();
  Workspace workspace;
  const std::string wide = view_and_leave(workspace, "view CARD.GIF --as TITLE.DAT", 200);
  EXPECT_GE(count(wide, "\x1b[?2026h"), 2u) << "one frame for each side";
  EXPECT_GT(rightmost_cursor_column(wide), 100) << "the second picture in the right half";
  // Narrow: the game's view alone.
  const std::string narrow = view_and_leave(workspace, "view CARD.GIF --as TITLE.DAT", 100);
  EXPECT_EQ(count(narrow, "\x1b[?2026h"), 1u);
}

TEST(QdatView, WithoutATerminalNothingIsShownAndTheReasonGiven) {
  Workspace workspace;
  const test_support::ProgramRun run = qdat_test::qdat(workspace.folder, {"view", "MENU.DAT"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "qdat: view shows pictures in a terminal, and standard output is not one; nothing shown\n");
}

}  // namespace
