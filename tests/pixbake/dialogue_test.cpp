// SPDX-License-Identifier: MIT
// The course of a run through a scripted console: title, prompts, menu,
// listing, picture prompt, exit screen, and the ways a run is cut short.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/break_signal.h"
#include "pixbake/context.h"
#include "pixbake/dialogue.h"
#include "pixbake/exit_screen.h"
#include "pixbake/pixbake_run.h"
#include "scripted_console.h"

namespace {

// Feeds typed input to the dialogue and to complete runs in memory, and compares the results, the
// transcript and the final screen with expected text. Each case builds a PixbakeRun, which holds
// the console and the context made from it, then calls run_dialogue for the answers alone or
// run_pixbake for the status and report of the whole run. Input goes in through the constructor,
// and a break or text already on the screen must be set up before the call. The closing lines here
// are the title text again, without its colour marks.
constexpr std::string_view closing_lines =
    "Quarzine PIXBAKE - picture converter of the Quarzine picture tools\n"
    "Report problems on the project's issue tracker.\n";

// Members are initialised in the order they stand: surface is built from machine.vga and console,
// and context from all four others, so none may move above what it is built from. No signal
// handler is installed; a test asks for a break itself.
struct PixbakeRun {
  explicit PixbakeRun(std::string input) : console(std::move(input)) {}
  platform::Machine machine;
  test_support::ScriptedConsole console;
  screen::ScreenSurface surface{machine.vga, console};
  host::BreakSignal breaks{/*install_handler=*/false};
  pixbake::PixbakeContext context{machine, surface, console, breaks};
};

TEST(Dialogue, ShowsTheTitleInYellowThenEverythingInLightGrey) {
  PixbakeRun run("\n\n\x1b");
  const pixbake::DialogueResult result = pixbake::run_dialogue(run.context);
  EXPECT_EQ(result.next, pixbake::DialogueResult::Next::exit_screen);
  const std::string& transcript = run.console.transcript();
  EXPECT_TRUE(
      transcript.starts_with("<clear><colour 14>Quarzine PIXBAKE <colour 7>"
                             "- picture converter of the Quarzine picture tools\n"
                             "Report problems on the project's issue tracker.\n\n"
                             "Just type nothing or .\\ for the current directory.\n\n"
                             "Save-path: \nLoad-Path: \n<clear>1) MENU.DAT"))
      << transcript;
  EXPECT_EQ(transcript.find("<colour", transcript.find("- picture")),
            std::string::npos);  // no colour change after the title
}

TEST(Dialogue, HandsOverTheFourAnswers) {
  struct Case {
    const char* input;
    pixbake::DialogueAnswers answers;
  };
  // The third row shows quotes taken off, a lower-case menu key accepted and blanks around a name
  // dropped. In the fourth, the unquoted a,b is refused and save/ taken on the second try; 4 is
  // turned down with n, then 9 and y settle on CONTROLS.DAT, and the quotes let a,b through as a
  // name.
  const Case cases[] = {
      {"\n\n1yPic.Gif\n", {".\\", ".\\", "MENU.DAT", "Pic.Gif"}},
      {"   \n\t\n2ysub\\x.gif\n", {".\\", ".\\", "FIXED.DAT", "sub\\x.gif"}},  // blanks and tabs only count as empty
      {"out\\\n\"in dir/\"\nay  lower.gif  \n", {"out\\", "in dir/", "PANEL.DAT", "lower.gif"}},
      {"a,b\nsave/\nload/\n4n9ya,b\n\"a,b\"\n", {"save/", "load/", "CONTROLS.DAT", "a,b"}},
  };
  for (const Case& c : cases) {
    PixbakeRun run(c.input);
    const pixbake::DialogueResult result = pixbake::run_dialogue(run.context);
    ASSERT_EQ(result.next, pixbake::DialogueResult::Next::convert) << c.input << result.end.report;
    EXPECT_EQ(result.answers.save_path, c.answers.save_path) << c.input;
    EXPECT_EQ(result.answers.load_path, c.answers.load_path) << c.input;
    EXPECT_EQ(result.answers.target_name, c.answers.target_name) << c.input;
    EXPECT_EQ(result.answers.gif_name, c.answers.gif_name) << c.input;
  }
}

TEST(Dialogue, TheListingAndThePicturePromptShareACleanScreen) {
  PixbakeRun run("\n\n1ya,b\npic.gif\n");
  ASSERT_EQ(pixbake::run_dialogue(run.context).next, pixbake::DialogueResult::Next::convert);
  const std::string& screen = run.console.screen();
  // The refused answer and its repeat stay on the same screen as the free-space line, so nothing
  // may clear between the listing and the prompt.
  EXPECT_TRUE(screen.ends_with(" Bytes free\nGif-file to load: a,b\nRedo from start\npic.gif\n")) << screen;
}

TEST(Dialogue, EndsAtOnceWhenInputEndsAtAnyPrompt) {
  struct Case {
    const char* input;
    const char* report;
  };
  // A refused answer is asked for again, so "a,b\n" still ends at Save-path. Likewise 0 picks
  // nothing in the menu, and the input runs out while a key is awaited.
  const Case cases[] = {
      {"", "pixbake: input ended before the answer to \"Save-path: \""},
      {"a,b\n", "pixbake: input ended before the answer to \"Save-path: \""},
      {"x\n", "pixbake: input ended before the answer to \"Load-Path: \""},
      {"x\n\n", "pixbake: input ended before a menu key"},
      {"x\n\n0", "pixbake: input ended before a menu key"},
      {"x\n\n1", "pixbake: input ended before a Y or N answer"},
      {"x\n\n1y", "pixbake: input ended before the name of the picture file"},
  };
  for (const Case& c : cases) {
    PixbakeRun run(c.input);
    const pixbake::RunEnd end = pixbake::run_pixbake(run.context, "");
    EXPECT_EQ(end.status, 1) << c.input;
    EXPECT_EQ(end.report, c.report) << c.input;
    EXPECT_EQ(run.console.transcript().find("Quarzine PIXBAKE - picture"),
              run.console.transcript().rfind("Quarzine PIXBAKE - picture"))
        << "no exit screen after the end of input: " << c.input;
  }
}

TEST(Dialogue, ABreakStopsTheRunAtAnyRead) {
  // The two paths, the menu key, the Y and the picture name make five reads, numbered 0 to 4. A
  // sixth read in the dialogue would need a higher limit here and more input.
  for (std::size_t read = 0; read < 5; ++read) {
    PixbakeRun run("\n\n1yp.gif\n");
    run.console.interrupt_at_read = read;
    const pixbake::RunEnd end = pixbake::run_pixbake(run.context, "");
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program stopped by Ctrl+C.
    EXPECT_EQ(end.status, 130) << read;
    EXPECT_TRUE(end.report.starts_with("*Break*")) << read;
  }
}

TEST(Dialogue, ABreakThatCameBetweenStepsIsSeenBeforeTheNextOne) {
  PixbakeRun run("\n\n1yp.gif\n");
  run.breaks.request();
  const pixbake::RunEnd end = pixbake::run_pixbake(run.context, "");
  EXPECT_EQ(end.status, 130);
  EXPECT_EQ(run.console.transcript(), "");  // not even the title
}

TEST(RunCourse, EscInTheMenuLeavesThroughTheExitScreenWithOnlyItsClosingLines) {
  PixbakeRun run("\n\n\x1b");
  const pixbake::RunEnd end = pixbake::run_pixbake(run.context, "");
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.report, "");
  // Equality, not just an ending: the menu must be gone before the closing lines are printed.
  EXPECT_EQ(run.console.screen(), closing_lines);
}

TEST(RunCourse, TheVSwitchShowsOnlyTheClosingLinesOnAClearedTextScreen) {
  for (const char* tail : {"/V", "/v", "  /v "}) {
    PixbakeRun run("");
    // Text and graphics mode are set first, since on a blank text screen the checks below would
    // pass even if nothing were cleared or switched back.
    run.console.print("text left on the screen\n");
    run.surface.set_graphics_mode();
    const pixbake::RunEnd end = pixbake::run_pixbake(run.context, tail);
    EXPECT_EQ(end.status, 0);
    EXPECT_FALSE(run.console.graphics());
    EXPECT_EQ(run.console.screen(), closing_lines) << tail;
    EXPECT_EQ(run.console.colour(), platform::console::light_grey);
  }
}

TEST(RunCourse, TwoSwitchesStartTheDialogue) {
  PixbakeRun run("");
  (void)pixbake::run_pixbake(run.context, "/V /?");
  // With no input the run stops at its first prompt, and seeing that prompt is enough to prove
  // that the dialogue began.
  EXPECT_NE(run.console.transcript().find("Save-path: "), std::string::npos);
}

TEST(ExitScreen, PrintsTheMessageLinesBeforeTheClosingLines) {
  PixbakeRun run("");
  run.context.exit_messages.put("File saved.");
  EXPECT_EQ(pixbake::show_exit_screen(run.context), 0);
  // The message is followed by a line of two blanks, which parts it from the closing lines.
  EXPECT_EQ(run.console.screen(), "File saved.\n  \n" + std::string(closing_lines));
}

}  // namespace
