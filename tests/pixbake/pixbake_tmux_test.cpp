// SPDX-License-Identifier: MIT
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
#include <thread>
#include <utility>
#include <vector>

#include "encode/palette_texts.h"
#include "examples/sample_pictures.h"
#include "temp_folder.h"
#include "tmux_session.h"

namespace {

using test_support::DialogueStep;
using test_support::TmuxSession;
namespace fs = std::filesystem;

const std::string pixbake = std::string(QUARZINE_BIN_DIR) + "/pixbake";

#define SKIP_WITHOUT_TMUX() \
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed"

const std::vector<std::string> menu_lines = {
    "1) MENU.DAT      2) FIXED.DAT",
    "3) MOVING.DAT    4) TITLE.DAT",
    "5) TITLE1.DAT    6) TITLE2.DAT",
    "7) BACK.DAT      8) GFX.DAT",
    "9) CONTROLS.DAT  A) PANEL.DAT",
    "",
    "ESC) Exit Program",
};
const std::string title_line = "Quarzine PIXBAKE - picture converter of the Quarzine picture tools";
const std::string contact_line = "Report problems on the project's issue tracker.";

// The usual answers: both paths the current folder, TITLE.DAT from the menu, confirmed.
const DialogueStep save_answer{"Save-path:"}, load_answer{"Load-Path:"}, menu_key{"ESC) Exit", "", "4"},
    confirmation{"Ok? [Y,N]", "", "y"};

// A folder holding the sample test card, and the shell line that runs pixbake
// in it with the live view allowed.
struct Workspace {
  test_support::TempFolder folder;
  Workspace() {
    const screen::PaletteTable palette =
        encode::build_palette_table(encode::palette_text(encode::sheet_palette_number));
    EXPECT_EQ(examples::write_gif((fs::path(folder.path()) / "CARD.GIF").string(), examples::test_card(), palette), "");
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
  // Colour 14 is bright yellow (SGR 93); the credit after it is in light grey,
  // the normal colour, drawn in the terminal's own foreground (39), never as
  // white (37), which a light background would hide.
  EXPECT_NE(tmux.screen(true).find("\x1b[93mQuarzine PIXBAKE \x1b[39m- picture converter"), std::string::npos)
      << tmux.screen(true);
  EXPECT_EQ(tmux.screen(true).find("\x1b[37m"), std::string::npos) << tmux.screen(true);
  ASSERT_TRUE(tmux.walk({save_answer, load_answer})) << tmux.screen();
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
  ASSERT_TRUE(tmux.wait_for_prompt("Save-path:"));
  // "oXt", then the X is taken out from the middle and the rest put right.
  tmux.type("oXt");
  tmux.keys({"Left", "BSpace"});
  tmux.type("u");
  tmux.keys({"End"});
  tmux.type("\\");
  ASSERT_TRUE(tmux.wait_for_text("Save-path: out\\")) << tmux.screen();
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.walk({load_answer, menu_key, confirmation})) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for_prompt("Gif-file to load:"));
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
  // The card is painted in the sheet palette, not in TITLE.DAT's: a warning after the closing title.
  const std::string warning =
      "Warning: colour 0 of 'caRD.GIF' is #000000, the target's colour 0 is #203151; 15 other colours differ.";
  EXPECT_EQ(TmuxSession::lines(tmux.screen()),
            (std::vector<std::string>{"TITLE.DAT saved!", "", title_line, warning.substr(0, 100), warning.substr(100),
                                      contact_line}));
  EXPECT_EQ(fs::file_size(workspace.path() / "out" / "TITLE.DAT"), 32000u) << "written where the edited path says";
}

// The picture is opened right after the Load-Path, so Tab completes names
// there; names from the folder, in the listing and in the candidates that
// Tab lists, reach the screen with their control characters escaped.
TEST(PixbakeOnATerminal, ThePictureNameCompletesInTheLoadPathAndFolderNamesAreShownEscaped) {
  SKIP_WITHOUT_TMUX();
  Workspace workspace;
  fs::create_directory(workspace.path() / "Pics");
  fs::copy_file(workspace.path() / "CARD.GIF", workspace.path() / "Pics" / "Sheet.GIF");
  std::ofstream(workspace.path() / "Pics" / "Sheet\x1b[2J\x1b]2;owned\x07.gif") << "x";
  std::ofstream(workspace.path() / "\x1b]2;owned\x07.gif") << "x";
  std::ofstream(workspace.path() / "\x1b[H\x1b[2JFAKE.gif") << "x";
  TmuxSession tmux(workspace.run_pixbake());
  ASSERT_TRUE(tmux.walk({save_answer, {"Load-Path:", "pics\\"}, menu_key, confirmation})) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for_prompt("Gif-file to load:"));
  // The listing shows the current folder, its odd names escaped.
  const std::string listing = tmux.screen();
  EXPECT_NE(listing.find("\\033]2;owned\\007.gif"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\\033[H\\033[2JFAKE.gif"), std::string::npos) << listing;
  EXPECT_NE(listing.find("CARD    .GIF"), std::string::npos) << "the screen was not cleared\n" << listing;
  EXPECT_NE(tmux.format("#{pane_title}"), "owned") << "no name sets the window title";

  tmux.type("sh");
  tmux.keys({"Tab"});
  ASSERT_TRUE(tmux.wait_for_text("Gif-file to load: sheet")) << "completed in Pics, typed case kept\n" << tmux.screen();
  tmux.keys({"Tab"});  // two names start so: both are listed
  ASSERT_TRUE(tmux.wait_for_text("Sheet\\033[2J\\033]2;owned\\007.gif")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("Sheet.GIF"), std::string::npos) << tmux.screen();
  EXPECT_NE(tmux.format("#{pane_title}"), "owned");
  tmux.type(".g");
  tmux.keys({"Tab"});
  ASSERT_TRUE(tmux.wait_for_text("Gif-file to load: sheet.gIF")) << tmux.screen();
  tmux.keys({"Enter"});
  ASSERT_EQ(tmux.wait_for_exit(), 0) << tmux.screen();
  // The sheet is painted in the sheet palette, not in TITLE.DAT's: a warning after the closing title.
  const std::string warning =
      "Warning: colour 0 of 'sheet.gIF' is #000000, the target's colour 0 is #203151; 15 other colours differ.";
  EXPECT_EQ(TmuxSession::lines(tmux.screen()),
            (std::vector<std::string>{"TITLE.DAT saved!", "", title_line, warning.substr(0, 100), warning.substr(100),
                                      contact_line}));
  EXPECT_EQ(fs::file_size(workspace.path() / "TITLE.DAT"), 32000u);
}

// The help file's editor gets the terminal in the modes the shell gave
// pixbake (a line-mode editor shows what is typed), and the shell gets them
// back afterwards.
TEST(PixbakeOnATerminal, TheHelpEditorRunsInTheTerminalsNormalModes) {
  SKIP_WITHOUT_TMUX();
  Workspace workspace;
  std::ofstream(workspace.path() / "PIXBAKE.TXT") << "help\n";
  std::ofstream(workspace.path() / "editor") << "#!/bin/sh\nstty -g > inside.txt\n";
  fs::permissions(workspace.path() / "editor", fs::perms::owner_all);
  TmuxSession tmux("cd '" + workspace.path().string() + "' && stty -g > before.txt; env -u VISUAL EDITOR=./editor " +
                   pixbake + " /?; echo status=$?; stty -g > after.txt; read done");
  ASSERT_TRUE(tmux.wait_for_text("status=")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("status=0"), std::string::npos) << tmux.screen();
  const std::string before = read_file(workspace.path() / "before.txt");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(read_file(workspace.path() / "inside.txt"), before) << "the editor's modes";
  EXPECT_EQ(read_file(workspace.path() / "after.txt"), before) << "the shell's modes afterwards";
}

// How far into the dialogue a case goes before it stops pixbake: the steps
// that lead there, and what the screen shows once pixbake waits there.
struct Prompt {
  const char* name;
  std::vector<DialogueStep> steps;
  std::string shown;
};

const std::vector<Prompt> prompts = {
    {"Save-path", {}, "Save-path:"},
    {"Load-Path", {save_answer}, "Load-Path:"},
    {"the menu", {save_answer, load_answer}, "ESC) Exit"},
    {"the confirmation", {save_answer, load_answer, menu_key}, "Ok? [Y,N]"},
    {"the picture prompt", {save_answer, load_answer, menu_key, confirmation}, "Gif-file to load:"},
};

void go_to(TmuxSession& tmux, const Prompt& prompt) {
  ASSERT_TRUE(tmux.walk(prompt.steps)) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for_prompt(prompt.shown)) << tmux.screen();
}

// The shell notes the terminal's modes before and after pixbake, and keeps
// the pane open. It catches Ctrl+C (an ignored SIGINT would be inherited) so
// that it goes on after pixbake; pixbake's process id goes to a file.
std::string run_between_mode_checks(const Workspace& workspace) {
  return "cd '" + workspace.path().string() +
         "' && trap : INT; stty -g > before.txt; "
         "sh -c 'echo $$ > pixbake.pid; exec env -u QUARZINE_NO_PREVIEW " +
         pixbake +
         "' 2>report.txt; "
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

namespace {

// The state letter of a process ('T' when stopped), or 0 when it is gone.
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

bool wait_for_state(pid_t pid, char state) {
  const auto end = std::chrono::steady_clock::now() + TmuxSession::patience;
  while (process_state(pid) != state) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Ctrl+Z at a prompt, then fg in an interactive shell: pixbake's own modes
// are back before the next key, and its screen is drawn again over what the
// shell printed meanwhile.
TEST(PixbakeOnATerminal, CtrlZAndFgGiveTheModesBackAndRedrawThePrompt) {
  SKIP_WITHOUT_TMUX();
  struct Case {
    const char* name;
    const Prompt& prompt;
    std::string typed;                     // typed before Ctrl+Z
    std::vector<std::string> shown_after;  // the screen after fg; empty: the listing and the picture prompt
  };
  const Case cases[] = {
      {"the menu", prompts[2], "", menu_lines},
      {"the confirmation", prompts[3], "", {"File: TITLE.DAT", "Ok? [Y,N]"}},
      {"the picture prompt", prompts[4], "CA", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace workspace;
    TmuxSession tmux("cd '" + workspace.path().string() +
                     "' && exec env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i");
    ASSERT_TRUE(tmux.wait_for_text("$"));
    tmux.type("sh -c 'echo $$ > pixbake.pid; exec env -u QUARZINE_NO_PREVIEW " + pixbake + "'");
    tmux.keys({"Enter"});
    go_to(tmux, c.prompt);
    pid_t pid = 0;
    std::ifstream(workspace.path() / "pixbake.pid") >> pid;
    ASSERT_GT(pid, 0);
    if (!c.typed.empty()) {
      tmux.type(c.typed);
      ASSERT_TRUE(tmux.wait_for_text("Gif-file to load: " + c.typed));
    }
    tmux.keys({"C-z"});
    ASSERT_TRUE(wait_for_state(pid, 'T')) << "Ctrl+Z stops pixbake\n" << tmux.screen();
    ASSERT_TRUE(tmux.wait_for_text("Stopped")) << tmux.screen();
    tmux.type("fg");
    tmux.keys({"Enter"});

    ASSERT_TRUE(tmux.wait_for_key_input()) << "pixbake's own modes again";
    if (c.shown_after.empty()) {
      ASSERT_TRUE(tmux.wait_for([](const std::string& s) {
        const auto lines = TmuxSession::lines(s);
        return !lines.empty() && lines.back() == "Gif-file to load: CA";
      })) << tmux.screen();
      const auto lines = TmuxSession::lines(tmux.screen());
      EXPECT_EQ(lines.front(), fs::canonical(workspace.path()).string()) << tmux.screen();
      EXPECT_EQ(tmux.screen().find("Stopped"), std::string::npos) << tmux.screen();
      tmux.type("RD.GIF");
      tmux.keys({"Enter"});
      ASSERT_TRUE(tmux.wait_for_text("TITLE.DAT saved!")) << tmux.screen();
    } else {
      ASSERT_TRUE(tmux.wait_for([&](const std::string& s) { return TmuxSession::lines(s) == c.shown_after; }))
          << tmux.screen();
      if (&c.prompt == &prompts[3]) {
        tmux.keys({"n"});  // the confirmation takes the key: back to the menu
        ASSERT_TRUE(tmux.wait_for([](const std::string& s) { return TmuxSession::lines(s) == menu_lines; }))
            << tmux.screen();
      }
      tmux.keys({"Escape"});
      ASSERT_TRUE(tmux.wait_for_text(contact_line)) << tmux.screen();
    }
    ASSERT_TRUE(tmux.wait_for_text("$")) << "pixbake ended\n" << tmux.screen();
    tmux.type("exit");
    tmux.keys({"Enter"});
    EXPECT_EQ(tmux.wait_for_exit(), 0);
  }
}

}  // namespace
