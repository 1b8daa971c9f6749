// SPDX-License-Identifier: MIT
// tarvo on a real terminal (tmux), read as a person would: the three pictures
// shown on the graphics view while they are encoded, the closing wait on that
// view, the title afterwards, and the terminal left as it was found after
// Ctrl+C at any prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "encode/palette_texts.h"
#include "examples/sample_pictures.h"
#include "temp_folder.h"
#include "tmux_session.h"

namespace {

using test_support::DialogueStep;
using test_support::TmuxSession;
namespace fs = std::filesystem;

const std::string tarvo = std::string(QUARZINE_BIN_DIR) + "/tarvo";
const std::string title_line = "Tarvo (Quarzine Moving.dat editor) - sprite file builder of the Quarzine tools";

const std::vector<std::string> prompts = {
    "Save-path:", "Load-Path:", "Gif-file to load:", "Gif-file to load 2:", "Gif-file to load 3:"};
// The whole dialogue: both paths the current folder, the test card three times.
const std::vector<DialogueStep> card_three_times = {
    {prompts[0]}, {prompts[1]}, {prompts[2], "card.gif"}, {prompts[3], "card.gif"}, {prompts[4], "card.gif"}};

#define SKIP_WITHOUT_TMUX() \
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed"

struct Workspace {
  test_support::TempFolder folder;
  Workspace() {
    const screen::PaletteTable palette =
        encode::build_palette_table(encode::palette_text(encode::sheet_palette_number));
    EXPECT_EQ(examples::write_gif((fs::path(folder.path()) / "CARD.GIF").string(), examples::test_card(), palette), "");
  }
  fs::path path() const { return folder.path(); }
};

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
  return found;
}

TEST(TarvoOnATerminal, ThePicturesAreShownWhileEncodedAndTheWaitIsOnTheGraphicsView) {
  SKIP_WITHOUT_TMUX();
  Workspace workspace;
  const fs::path recording = workspace.path() / "screen.bytes";
  TmuxSession tmux("cd '" + workspace.path().string() + "' && exec env -u QUARZINE_NO_PREVIEW " + tarvo);
  tmux.record_output(recording);
  ASSERT_TRUE(tmux.walk(card_three_times)) << tmux.screen();
  // MOVING.DAT is complete; tarvo waits for a key on the graphics view.
  ASSERT_TRUE(tmux.wait_for_view()) << tmux.screen();
  EXPECT_EQ(tmux.format("#{cursor_flag}"), "0");
  EXPECT_EQ(fs::file_size(workspace.path() / "MOVING.DAT"), 96000u);
  // Frames during the run come as the run can afford them (a loaded machine
  // may skip some); the screen the wait is on is always drawn before it.
  // The bell says MOVING.DAT is ready, right before the wait; the last frame
  // is whole, drawn before the bell or, if the run could not afford it then,
  // right after it.
  const auto waiting = [](const std::string& bytes) {
    const std::string frame_end = "\x1b[0m\x1b[?2026l";
    return bytes.ends_with(frame_end + "\a") || (bytes.ends_with(frame_end) && bytes.find('\a') != std::string::npos);
  };
  const std::string while_waiting = TmuxSession::recorded(recording, waiting);
  EXPECT_EQ(count(while_waiting, "\x1b[?1049h"), 1u) << "one graphics view for the three pictures";
  EXPECT_GE(count(while_waiting, "\x1b[?2026h"), 1u) << "the picture drawn";
  EXPECT_TRUE(waiting(while_waiting)) << "a whole frame last, before the wait";

  tmux.keys({"x"});
  EXPECT_EQ(tmux.wait_for_exit(), 0);
  EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
  EXPECT_EQ(TmuxSession::lines(tmux.screen()), std::vector<std::string>{title_line});
}

// tarvo opens each picture right after the Load-Path as typed: Tab completes
// the names there, not in the current folder.
TEST(TarvoOnATerminal, ThePictureNamesCompleteInTheLoadPath) {
  SKIP_WITHOUT_TMUX();
  Workspace workspace;
  fs::create_directory(workspace.path() / "Pics");
  fs::copy_file(workspace.path() / "CARD.GIF", workspace.path() / "Pics" / "Sheet.GIF");
  TmuxSession tmux("cd '" + workspace.path().string() + "' && exec env QUARZINE_NO_PREVIEW=1 " + tarvo);
  // The two path prompts complete in the current folder.
  ASSERT_TRUE(tmux.walk({{prompts[0]}, {prompts[1], "pi", "Tab"}})) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for_text("Load-Path: pics\\")) << tmux.screen();
  tmux.keys({"Enter"});
  for (std::size_t gif = 2; gif < prompts.size(); ++gif) {
    ASSERT_TRUE(tmux.walk({{prompts[gif], "s", "Tab"}})) << tmux.screen();
    ASSERT_TRUE(tmux.wait_for_text(prompts[gif] + " sheet.GIF")) << tmux.screen();
    tmux.keys({"Enter"});
  }
  ASSERT_TRUE(tmux.wait_for_key_input());
  tmux.keys({"x"});
  EXPECT_EQ(tmux.wait_for_exit(), 0);
  EXPECT_EQ(TmuxSession::lines(tmux.screen()), std::vector<std::string>{title_line}) << "all three pictures loaded";
  EXPECT_EQ(fs::file_size(workspace.path() / "MOVING.DAT"), 96000u);
}

// tarvo's text is in the normal colour, the terminal's own foreground, as
// pixbake's is, whatever colour the shell left; its title line fits 80 columns.
TEST(TarvoOnATerminal, TheTitleFitsEightyColumnsInTheNormalColour) {
  SKIP_WITHOUT_TMUX();
  Workspace workspace;
  TmuxSession tmux("cd '" + workspace.path().string() + "' && printf '\\033[31m' && exec " + tarvo, 80, 24);
  ASSERT_TRUE(tmux.wait_for_text("Save-path:"));
  const auto lines = TmuxSession::lines(tmux.screen());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], title_line) << "one row";
  EXPECT_EQ(lines[1], "");
  EXPECT_LE(title_line.size(), 79u);
  const std::string coloured = tmux.screen(true);
  EXPECT_EQ(coloured.find("\x1b[31m"), std::string::npos) << "nothing left red\n" << coloured;
  EXPECT_EQ(coloured.find("\x1b[37m"), std::string::npos) << "nor white\n" << coloured;
  ASSERT_TRUE(tmux.walk({{prompts[0], "", "C-c"}})) << tmux.screen();
  EXPECT_GE(tmux.wait_for_exit(), 0);
}

// Ctrl+Z on the closing wait gives the shell its normal screen; fg brings the
// graphics view back, drawn again, waiting for the key in tarvo's own modes.
TEST(TarvoOnATerminal, CtrlZAndFgOnTheClosingWaitBringTheGraphicsViewBack) {
  SKIP_WITHOUT_TMUX();
  Workspace workspace;
  const fs::path recording = workspace.path() / "screen.bytes";
  TmuxSession tmux("cd '" + workspace.path().string() +
                   "' && exec env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i");
  ASSERT_TRUE(tmux.wait_for_text("$"));
  tmux.type("env -u QUARZINE_NO_PREVIEW " + tarvo);
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.walk(card_three_times)) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for_view()) << tmux.screen();
  tmux.keys({"C-z"});
  ASSERT_TRUE(tmux.wait_for_format("#{alternate_on}", "0")) << "the shell's normal screen";
  ASSERT_TRUE(tmux.wait_for_text("Stopped")) << tmux.screen();
  EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");

  tmux.record_output(recording);
  tmux.type("fg");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_view()) << "the graphics view in tarvo's own modes again\n" << tmux.screen();
  EXPECT_EQ(tmux.format("#{cursor_flag}"), "0");
  const std::string drawn =
      TmuxSession::recorded(recording, [](const std::string& bytes) { return count(bytes, "\x1b[?2026h") >= 1; });
  EXPECT_GE(count(drawn, "\x1b[?2026h"), 1u) << "the picture drawn again";
  tmux.keys({"x"});
  ASSERT_TRUE(tmux.wait_for_text(title_line)) << tmux.screen();
  EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
  EXPECT_EQ(fs::file_size(workspace.path() / "MOVING.DAT"), 96000u);
}

TEST(TarvoOnATerminal, CtrlCAtEachPromptLeavesTheTerminalInItsMode) {
  SKIP_WITHOUT_TMUX();
  for (std::size_t stop_at = 0; stop_at < prompts.size(); ++stop_at) {
    SCOPED_TRACE(prompts[stop_at]);
    Workspace workspace;
    TmuxSession tmux("cd '" + workspace.path().string() +
                     "' && trap : INT; stty -g > before.txt; "
                     "env -u QUARZINE_NO_PREVIEW " +
                     tarvo +
                     " 2>report.txt; echo status=$?; stty -g > after.txt; "
                     "cmp -s before.txt after.txt && echo same-mode || echo changed-mode; read done");
    std::vector<DialogueStep> steps;
    for (std::size_t i = 0; i <= stop_at; ++i) steps.push_back({prompts[i], "", i == stop_at ? "C-c" : "Enter"});
    ASSERT_TRUE(tmux.walk(steps)) << tmux.screen();
    ASSERT_TRUE(tmux.wait_for_text("-mode")) << tmux.screen();
    const std::string screen = tmux.screen();
    EXPECT_NE(screen.find("status=130"), std::string::npos) << screen;
    EXPECT_NE(screen.find("same-mode"), std::string::npos) << screen;
    EXPECT_EQ(read_file(workspace.path() / "report.txt"), "*Break* in tarvo\n");
    EXPECT_FALSE(fs::exists(workspace.path() / "MOVING.DAT"));
  }
}

}  // namespace
