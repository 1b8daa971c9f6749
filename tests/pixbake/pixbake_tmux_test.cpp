// pixbake on a real terminal (tmux), typed at and read as a person would: the
// coloured title, the menu, line editing and completion of typed answers, the
// picture shown while it is converted, the exit screen, and the terminal left
// as it was found after Ctrl+C or a signal at any prompt.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "encode/palette_texts.h"
#include "examples/sample_pictures.h"
#include "temp_folder.h"
#include "tmux_session.h"

namespace {

using test_support::TmuxSession;
namespace fs = std::filesystem;

const std::string pixbake = std::string(QUARZINE_BIN_DIR) + "/pixbake";

#define SKIP_WITHOUT_TMUX() \
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed"

const std::vector<std::string> menu_lines = {
    "1) MENU.DAT      2) FIXED.DAT", "3) MOVING.DAT    4) TITLE.DAT", "5) TITLE1.DAT    6) TITLE2.DAT",
    "7) BACK.DAT      8) GFX.DAT",   "9) CONTROLS.DAT  A) PANEL.DAT", "",
    "ESC) Exit Program",
};
const std::string title_line = "Quarzine PIXBAKE - picture converter of the Quarzine picture tools";
const std::string contact_line = "Report problems on the project's issue tracker.";

// A folder holding the sample test card, and the shell line that runs pixbake
// in it with the live view allowed.
struct Workspace {
  test_support::TempFolder folder;
  Workspace() {
    const screen::PaletteTable palette = encode::build_palette_table(encode::palette_text(encode::sheet_palette_number));
    EXPECT_EQ(samples::write_gif((fs::path(folder.path()) / "CARD.GIF").string(), samples::test_card(), palette), "");
  }
  fs::path path() const { return folder.path(); }
  std::string run_pixbake() const { return "cd '" + folder.path() + "' && exec env -u QUARZINE_NO_PREVIEW " + pixbake; }
};

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PixbakeOnATerminal, TitleInYellowMenuRedrawnOnNAndTheClosingLinesOnEsc) {
  SKIP_WITHOUT_TMUX();
  Workspace workspace;
  TmuxSession tmux(workspace.run_pixbake());
  ASSERT_TRUE(tmux.wait_for_text("Save-path:"));
  // Colour 14 is bright yellow (SGR 93), and the credit after it light grey (37).
  EXPECT_NE(tmux.screen(true).find("\x1b[93mQuarzine PIXBAKE \x1b[37m- picture converter"), std::string::npos)
      << tmux.screen(true);
  ASSERT_TRUE(tmux.wait_for_key_input());
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("Load-Path:"));
  ASSERT_TRUE(tmux.wait_for_key_input());
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("ESC) Exit Program"));
  EXPECT_EQ(TmuxSession::lines(tmux.screen()), menu_lines);

  tmux.keys({"4"});
  ASSERT_TRUE(tmux.wait_for_text("Ok? [Y,N]"));
  EXPECT_EQ(TmuxSession::lines(tmux.screen()), (std::vector<std::string>{"File: TITLE.DAT", "Ok? [Y,N]"}));
  tmux.keys({"n"});
  ASSERT_TRUE(tmux.wait_for_text("ESC) Exit Program")) << tmux.screen();
  EXPECT_EQ(TmuxSession::lines(tmux.screen()), menu_lines) << "the whole menu again, on a clear screen";

  tmux.keys({"Escape"});
  EXPECT_EQ(tmux.wait_for_exit(), 0);
  EXPECT_EQ(TmuxSession::lines(tmux.screen()), (std::vector<std::string>{title_line, contact_line}));
}

TEST(PixbakeOnATerminal, AConversionWithAnEditedPathAndACompletedNameShowsThePictureMeanwhile) {
  SKIP_WITHOUT_TMUX();
  Workspace workspace;
  fs::create_directory(workspace.path() / "out");
  const fs::path recording = workspace.path() / "screen.bytes";
  TmuxSession tmux(workspace.run_pixbake());
  tmux.record_output(recording);
  ASSERT_TRUE(tmux.wait_for_text("Save-path:"));
  ASSERT_TRUE(tmux.wait_for_key_input());
  // "oXt", then the X is taken out from the middle and the rest put right.
  tmux.type("oXt");
  tmux.keys({"Left", "BSpace"});
  tmux.type("u");
  tmux.keys({"End"});
  tmux.type("\\");
  ASSERT_TRUE(tmux.wait_for_text("Save-path: out\\")) << tmux.screen();
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("Load-Path:"));
  ASSERT_TRUE(tmux.wait_for_key_input());
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for_text("ESC) Exit Program"));
  tmux.keys({"4"});
  ASSERT_TRUE(tmux.wait_for_text("Ok? [Y,N]"));
  tmux.keys({"y"});
  ASSERT_TRUE(tmux.wait_for_text("Gif-file to load:"));
  ASSERT_TRUE(tmux.wait_for_key_input());
  tmux.type("ca");
  tmux.keys({"Tab"});
  ASSERT_TRUE(tmux.wait_for_text("Gif-file to load: caRD.GIF")) << tmux.screen();
  tmux.keys({"Enter"});
  ASSERT_EQ(tmux.wait_for_exit(), 0) << tmux.screen();

  // The conversion takes a blink: the recorded bytes show what was on screen.
  const std::string bytes = TmuxSession::recorded(
      recording, [](const std::string& b) { return b.find(contact_line, b.find("saved!")) != std::string::npos; });
  const std::size_t entered = bytes.find("\x1b[?1049h\x1b[?25l");
  const std::size_t frame = bytes.find("\x1b[?2026h", entered);
  const std::size_t left = bytes.find("\x1b[?25h\x1b[?1049l", entered);
  ASSERT_NE(entered, std::string::npos) << "the alternate screen, cursor hidden";
  ASSERT_NE(left, std::string::npos) << "the normal screen back, cursor shown";
  EXPECT_LT(frame, left) << "the picture drawn in between";
  EXPECT_EQ(bytes.find("Gif-file to load", entered), std::string::npos) << "no dialogue on the picture";
  EXPECT_NE(bytes.find("TITLE.DAT saved!", left), std::string::npos) << "the exit screen after it";

  EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
  // The card is painted in the sheet palette, not in TITLE.DAT's: a warning after the closing lines.
  const std::string warning =
      "Warning: colour 0 of 'caRD.GIF' is #000000, the target's colour 0 is #203151; 15 other colours differ.";
  EXPECT_EQ(TmuxSession::lines(tmux.screen()),
            (std::vector<std::string>{"TITLE.DAT saved!", "", title_line, contact_line, warning.substr(0, 100),
                                      warning.substr(100)}));
  EXPECT_EQ(fs::file_size(workspace.path() / "out" / "TITLE.DAT"), 32000u) << "written where the edited path says";
}

// How far into the dialogue a case goes before it stops pixbake: the keys
// that lead there, each with what the screen shows once pixbake waits again.
struct Prompt {
  const char* name;
  std::vector<std::pair<std::string, std::string>> steps;
};

const std::pair<std::string, std::string> save_answer{"Enter", "Load-Path:"}, load_answer{"Enter", "ESC) Exit"},
    menu_key{"4", "Ok? [Y,N]"}, confirmation{"y", "Gif-file to load:"};

const std::vector<Prompt> prompts = {
    {"Save-path", {}},
    {"Load-Path", {save_answer}},
    {"the menu", {save_answer, load_answer}},
    {"the confirmation", {save_answer, load_answer, menu_key}},
    {"the picture prompt", {save_answer, load_answer, menu_key, confirmation}},
};

void go_to(TmuxSession& tmux, const Prompt& prompt) {
  ASSERT_TRUE(tmux.wait_for_text("Save-path:"));
  ASSERT_TRUE(tmux.wait_for_key_input());
  for (const auto& [key, shown] : prompt.steps) {
    tmux.keys({key});
    ASSERT_TRUE(tmux.wait_for_text(shown)) << tmux.screen();
    ASSERT_TRUE(tmux.wait_for_key_input());
  }
}

// The shell notes the terminal's modes before and after pixbake, and keeps
// the pane open. It catches Ctrl+C (an ignored SIGINT would be inherited) so
// that it goes on after pixbake; pixbake's process id goes to a file.
std::string run_between_mode_checks(const Workspace& workspace) {
  return "cd '" + workspace.path().string() + "' && trap : INT; stty -g > before.txt; "
         "sh -c 'echo $$ > pixbake.pid; exec env -u QUARZINE_NO_PREVIEW " + pixbake + "' 2>report.txt; "
         "echo status=$?; stty -g > after.txt; cmp -s before.txt after.txt && echo same-mode || echo changed-mode; "
         "read done";
}

TEST(PixbakeOnATerminal, CtrlCAtEachPromptLeavesTheTerminalInItsMode) {
  SKIP_WITHOUT_TMUX();
  for (const Prompt& prompt : prompts) {
    SCOPED_TRACE(prompt.name);
    Workspace workspace;
    TmuxSession tmux(run_between_mode_checks(workspace));
    go_to(tmux, prompt);
    tmux.keys({"C-c"});
    ASSERT_TRUE(tmux.wait_for_text("-mode")) << tmux.screen();
    const std::string screen = tmux.screen();
    EXPECT_NE(screen.find("status=130"), std::string::npos) << screen;
    EXPECT_NE(screen.find("same-mode"), std::string::npos) << screen;
    EXPECT_EQ(read_file(workspace.path() / "report.txt"), "*Break* in pixbake\n");
  }
}

TEST(PixbakeOnATerminal, TerminatedOrHungUpAtAPromptItLeavesTheTerminalInItsMode) {
  SKIP_WITHOUT_TMUX();
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    for (const Prompt& prompt : {prompts[0], prompts[2], prompts[4]}) {
      SCOPED_TRACE(std::string(prompt.name) + ", signal " + std::to_string(signal_number));
      Workspace workspace;
      TmuxSession tmux(run_between_mode_checks(workspace));
      go_to(tmux, prompt);
      pid_t pid = 0;
      std::ifstream(workspace.path() / "pixbake.pid") >> pid;
      ASSERT_GT(pid, 0);
      ASSERT_EQ(::kill(pid, signal_number), 0);
      ASSERT_TRUE(tmux.wait_for_text("-mode")) << tmux.screen();
      const std::string screen = tmux.screen();
      EXPECT_NE(screen.find("status=" + std::to_string(128 + signal_number)), std::string::npos) << screen;
      EXPECT_NE(screen.find("same-mode"), std::string::npos) << screen;
    }
  }
}

}  // namespace
